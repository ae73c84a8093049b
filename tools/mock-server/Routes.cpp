/*
 * Answers the requests of the mock account server from a fixed data set. answer() strips scenario
 * names from the path, matches what is left to an endpoint, then refuses in a fixed order: unknown
 * path, wrong method, foreign origin, missing session. What passes goes through dispatch() to a
 * handler, which checks its own input and writes its JSON through Wire. The sign-in handlers put
 * random secrets into two sets that the session check reads, so a client must sign in before it
 * can read data. The client interface wraps its JSON data in an envelope; the website and crm
 * routes do not.
 */
#include "mock-server/Routes.h"

#include "mock-server/Wire.h"

#include "core/Uuid.h"
#include "core/json/JsonCodec.h"
#include "platform/MockLogin.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrlQuery>

#include <array>

namespace quorvane::mock {

using Canned = MockServer::Canned;
using Request = MockServer::Request;

namespace {

const QByteArray jsonType = "application/json";

Canned jsonAnswer(int status, QByteArray body) { return Canned{status, jsonType, std::move(body), {}, 0}; }

// {"ok": true}: a change the server accepted.
Canned accepted()
{
    json::Writer w;
    w.beginObject();
    w.field("ok", true);
    w.endObject();
    return jsonAnswer(200, w.take());
}

// A refusal by the application itself, as {"error": "..."}. A 404 from here has a JSON body, which
// tells it apart from the HTML 404 of missingPage().
Canned error(int status, const QString& message)
{
    json::Writer w;
    w.beginObject();
    w.field("error", message);
    w.endObject();
    return jsonAnswer(status, w.take());
}

// What a web server without the application answers: a plain page, no JSON.
Canned missingPage()
{
    return Canned{404,
                  "text/html; charset=utf-8",
                  "<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head>"
                  "<body><h1>Not Found</h1><p>The requested URL was not found on this server.</p></body></html>\n",
                  {},
                  0};
}

// Wraps what writeData writes as {"data": ...}. The callback must write exactly one value, because
// it fills the place after the key.
template <class WriteData>
QByteArray envelope(WriteData&& writeData)
{
    json::Writer w;
    w.beginObject();
    w.key("data");
    writeData(w);
    w.endObject();
    return w.take();
}

// Writes the elements in list order through writeOne; an empty list still gives an array, since
// the begin and end calls do not depend on it.
template <class List, class WriteOne>
void array(json::Writer& w, const List& list, WriteOne&& writeOne)
{
    w.beginArray();
    for (const auto& element : list)
        writeOne(w, element);
    w.endArray();
}

// The text members of a JSON object body; a missing or null member is left out. Throws
// json::DecodeError when the body is not a JSON object or a member is not text.
QHash<QByteArray, QString> textMembers(const QByteArray& body, std::initializer_list<std::string_view> keys)
{
    const json::Document document = json::Document::parse(body);
    const json::Object object = document.root().object();
    QHash<QByteArray, QString> members;
    for (std::string_view key : keys) {
        if (const auto value = object.optional<QString>(key))
            members.insert(QByteArray(key.data(), qsizetype(key.size())), *value);
    }
    return members;
}

// An absent key and an empty value both give an empty string, so a handler that must tell them
// apart asks hasQueryValue() first.
QString queryValue(const Request& request, const QString& key)
{
    return QUrlQuery(request.query).queryItemValue(key, QUrl::FullyDecoded);
}

bool hasQueryValue(const Request& request, const QString& key) { return QUrlQuery(request.query).hasQueryItem(key); }

// Takes the first cookie of that name: "a=1; client_session=ab" splits into two parts, and the
// trimmed second one gives "ab". Without a Cookie header the split leaves one empty part, which
// does not match, so the result is nothing.
std::optional<QByteArray> sessionCookie(const Request& request)
{
    static const QByteArray name = "client_session=";
    for (const QByteArray& part : request.headers.value("cookie").split(';')) {
        const QByteArray cookie = part.trimmed();
        if (cookie.startsWith(name))
            return cookie.mid(name.size());
    }
    return std::nullopt;
}

std::optional<QByteArray> bearerToken(const Request& request)
{
    const QByteArray authorization = request.headers.value("authorization");
    if (!authorization.startsWith("Bearer "))
        return std::nullopt;
    // Skips the 7 characters of "Bearer ", its space included: "Bearer ab" gives "ab".
    return authorization.mid(7).trimmed();
}

// 64 lower-case hexadecimal digits from the system's random source.
QByteArray newSecret()
{
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    // Eight 4-byte words are 32 bytes, and each byte becomes two digits. The byte order of the
    // machine does not matter, as all the bytes are random.
    return QByteArray(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof words)).toHex();
}

// The email is compared without its surrounding spaces and without regard to case; the password
// must match exactly.
bool validLogin(const QString& email, const QString& password)
{
    return email.trimmed().compare(MockLogin::email(), Qt::CaseInsensitive) == 0 && password == MockLogin::password();
}

// The crm handlers give this answer before they read any other parameter.
Canned badPortal() { return error(400, QStringLiteral("This endpoint needs portal=client.")); }

} // namespace

// A page size below 1 is raised to 1, so that each workspace page moves forward through the leads.
// The Telegram links get their own list because telegramAction() changes them while the fixture
// stays const.
Routes::Routes(const Fixture& fixture, int leadsPerPage)
    : m_fixture(fixture)
    , m_leadsPerPage(std::max(1, leadsPerPage))
    , m_telegramLinks(fixture.telegramLinks())
{
}

// Takes leading scenario names off the path until another segment comes, then looks for an
// interface path. "/calls-ready/api/v1/client/calls/X" sets noNativeSession and threeCalls,
// selects Client and leaves "calls" and "X" in rest. An unknown path leaves the interface empty
// but keeps the scope, which answer() needs to check notDeployed first.
Routes::Target Routes::parse(const QString& path)
{
    Target target;
    // Empty parts are dropped, so doubled and trailing slashes do not change the match:
    // "/api//client/login/" gives api, client and login.
    QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    while (!segments.isEmpty()) {
        const QString& head = segments.first();
        if (head == u"not-deployed")
            target.scope.notDeployed = true;
        else if (head == u"website-login")
            target.scope.noNativeSession = true;
        else if (head == u"calls-ready")
            target.scope.noNativeSession = target.scope.threeCalls = true;
        else if (head == u"calls-not-deployed")
            target.scope.noClientInterface = true;
        else
            break;
        // head refers into the list and must not be used after this removal; the next turn binds
        // it afresh.
        segments.removeFirst();
    }
    // The size is tested before the segments are indexed. The client path has "v1" where the
    // website path has "client", so no path fits two branches.
    if (segments.size() >= 3 && segments[0] == u"api" && segments[1] == u"v1" && segments[2] == u"client") {
        target.interface = Interface::Client;
        target.rest = segments.mid(3);
    } else if (segments.size() >= 2 && segments[0] == u"api" && segments[1] == u"client") {
        target.interface = Interface::Website;
        target.rest = segments.mid(2);
    } else if (segments.size() >= 2 && segments[0] == u"api" && segments[1] == u"crm") {
        target.interface = Interface::Crm;
        target.rest = segments.mid(2);
    }
    return target;
}

// Compares the segments after the interface path with the patterns of that interface alone, so
// "customers" means different endpoints under Client and Crm. The id is passed on as it was sent;
// the handlers check its form.
std::optional<Routes::Match> Routes::match(Interface interface, const QStringList& rest)
{
    const auto is = [&](std::initializer_list<const char16_t*> pattern) {
        // Equal lengths keep rest[i] inside the list, make rest[1] valid after a match, and
        // separate "calls" from "calls/{id}".
        if (rest.size() != qsizetype(pattern.size()))
            return false;
        qsizetype i = 0;
        for (const char16_t* part : pattern) {
            // The placeholder accepts whatever segment stands in its place, so "calls/abc" is a
            // known endpoint and call() refuses the id with 400 instead of a 404 for the path.
            if (QStringView(part) != u"{id}" && rest[i] != QStringView(part))
                return false;
            ++i;
        }
        return true;
    };
    switch (interface) {
    case Interface::Client:
        if (is({u"session"}))
            return Match{Endpoint::Session, {}};
        if (is({u"customers"}))
            return Match{Endpoint::Customers, {}};
        if (is({u"customers", u"{id}"}))
            return Match{Endpoint::Customer, rest[1]};
        if (is({u"calls"}))
            return Match{Endpoint::Calls, {}};
        if (is({u"calls", u"{id}"}))
            return Match{Endpoint::Call, rest[1]};
        if (is({u"calls", u"{id}", u"transcript"}))
            return Match{Endpoint::Transcript, rest[1]};
        if (is({u"recordings", u"{id}", u"media"}))
            return Match{Endpoint::Recording, rest[1]};
        if (is({u"bookings"}))
            return Match{Endpoint::Bookings, {}};
        break;
    case Interface::Website:
        if (is({u"login"}))
            return Match{Endpoint::Login, {}};
        if (is({u"logout"}))
            return Match{Endpoint::Logout, {}};
        if (is({u"workspace"}))
            return Match{Endpoint::Workspace, {}};
        if (is({u"calendar"}))
            return Match{Endpoint::Calendar, {}};
        if (is({u"telegram"}))
            return Match{Endpoint::Telegram, {}};
        break;
    case Interface::Crm:
        if (is({u"customers"}))
            return Match{Endpoint::ShopCustomers, {}};
        if (is({u"catalog"}))
            return Match{Endpoint::Catalog, {}};
        if (is({u"tevo", u"settings"}))
            return Match{Endpoint::TevoSettings, {}};
        break;
    }
    return std::nullopt;
}

// The list also becomes the Allow header of a 405. An endpoint without a case of its own takes GET
// alone, so a new one that accepts posts must be added here.
QList<QByteArray> Routes::methods(Endpoint endpoint)
{
    switch (endpoint) {
    case Endpoint::Session:
        return {"POST", "DELETE"};
    case Endpoint::Login:
    case Endpoint::Logout:
        return {"POST"};
    case Endpoint::Telegram:
        return {"GET", "POST"};
    default:
        return {"GET"};
    }
}

// Endpoints that need no session. Signing out without one is accepted, so a stale client can always
// finish its sign-out.
bool Routes::open(Endpoint endpoint) { return endpoint == Endpoint::Login || endpoint == Endpoint::Logout; }

// The order of the checks decides the answer when a request fails several of them: a POST to the
// website's workspace without a session gets 405, not 401. The sign-in state is looked at last, so
// path and method errors show without signing in.
MockServer::Canned Routes::answer(const Request& request, quint16 port)
{
    const Target target = parse(request.path);
    // Tested before the interface, so that unknown paths get the HTML page too and not the JSON
    // error below.
    if (target.scope.notDeployed)
        return missingPage();
    if (!target.interface)
        return error(404, QStringLiteral("No such endpoint: ") + request.path);
    const Interface interface = *target.interface;
    if (interface == Interface::Client && target.scope.noClientInterface)
        return missingPage();
    const auto found = match(interface, target.rest);
    if (!found)
        return error(404, QStringLiteral("No such endpoint: ") + request.path);
    // Stands before the method check, so in these scenarios the session endpoint looks absent to
    // every method, and no 405 gives away that it exists.
    if (found->endpoint == Endpoint::Session && target.scope.noNativeSession)
        return missingPage();

    const QList<QByteArray> allowed = methods(found->endpoint);
    if (!allowed.contains(request.method)) {
        Canned refused = error(
            405, QStringLiteral("Method %1 is not allowed here.").arg(QString::fromLatin1(request.method)));
        // For the session endpoint this reads "POST, DELETE".
        refused.headers.emplaceBack("Allow", allowed.join(", "));
        return refused;
    }
    // The website refuses posts from other origins before it looks at anything else.
    if (interface != Interface::Client && request.method == "POST" && !originAllowed(request, port))
        return error(403, QStringLiteral("This request must come from the Quorvane website's own origin."));
    // A POST here creates the session and so cannot require one. A DELETE on the same endpoint
    // does go through the session check and gets 401 without a live session.
    const bool signInRequest = found->endpoint == Endpoint::Session && request.method == "POST";
    if (!open(found->endpoint) && !signInRequest && !authorised(interface, request))
        return error(401, QStringLiteral("Sign in first: the session is missing or has ended."));
    return dispatch(*found, target.scope, request);
}

// A cookie from the website login counts on all three interfaces, which lets a client that fell
// back to that login read the client interface. A bearer token counts on the client interface
// only.
bool Routes::authorised(Interface interface, const Request& request) const
{
    const auto cookie = sessionCookie(request);
    if (cookie && m_cookies.contains(*cookie))
        return true;
    if (interface != Interface::Client)
        return false;
    const auto token = bearerToken(request);
    return token && m_bearerTokens.contains(*token);
}

// Compares the whole header text, port included, so a page served from another local port is
// refused. A missing Origin header gives an empty value, which matches neither form and is refused
// as well.
bool Routes::originAllowed(const Request& request, quint16 port)
{
    const QByteArray origin = request.headers.value("origin");
    const QByteArray portText = QByteArray::number(port);
    return origin == "http://127.0.0.1:" + portText || origin == "http://localhost:" + portText;
}

// Relies on answer() having checked the method: for Session whatever is not POST is taken as
// DELETE, and for Telegram whatever is not GET as POST. Only handlers of call data get the scope,
// as no other data depends on the scenario.
MockServer::Canned Routes::dispatch(const Match& match, const Scope& scope, const Request& request)
{
    switch (match.endpoint) {
    case Endpoint::Session:
        return request.method == "POST" ? createSession(request) : deleteSession(request);
    case Endpoint::Customers:
        return customers();
    case Endpoint::Customer:
        return customer(match.id, request);
    case Endpoint::Calls:
        return calls(scope, request);
    case Endpoint::Call:
        return call(scope, match.id);
    case Endpoint::Transcript:
        return transcript(scope, match.id);
    case Endpoint::Recording:
        return recording(scope, match.id);
    case Endpoint::Bookings:
        return bookings();
    case Endpoint::Login:
        return login(request);
    case Endpoint::Logout:
        return logout(request);
    case Endpoint::Workspace:
        return workspace(request);
    case Endpoint::Calendar:
        return calendar(request);
    case Endpoint::Telegram:
        return request.method == "GET" ? telegram() : telegramAction(request);
    case Endpoint::ShopCustomers:
        return shopCustomers(request);
    case Endpoint::Catalog:
        return catalog(request);
    case Endpoint::TevoSettings:
        return tevoSettings(request);
    }
    return error(404, QStringLiteral("No such endpoint: ") + request.path);
}

// Both sign-in routes take the same body; nothing when it holds the mock login.
namespace {
// An unreadable body and a missing member give 400, a wrong login 401. Callers must test the
// result before they create a session, since an empty one is the only sign of success.
std::optional<Canned> refusedLogin(const MockServer::Request& request)
{
    QHash<QByteArray, QString> body;
    try {
        body = textMembers(request.body, {"email", "password"});
    } catch (const json::DecodeError&) {
        return error(400, QStringLiteral("Send a JSON object with the text members email and password."));
    }
    // textMembers() leaves out missing and null members, so contains() finds both; an empty text
    // still counts as present.
    if (!body.contains("email") || !body.contains("password"))
        return error(400, QStringLiteral("Email and password are both required."));
    if (!validLogin(body.value("email"), body.value("password")))
        return error(401, QStringLiteral("Email or password is incorrect."));
    return std::nullopt;
}
} // namespace

MockServer::Canned Routes::createSession(const Request& request)
{
    if (auto refused = refusedLogin(request))
        return *refused;
    const QByteArray token = newSecret();
    // The same text goes into the set and into the answer, because authorised() later looks up
    // exactly what the client sends back.
    m_bearerTokens.insert(token);
    return jsonAnswer(200, envelope([&](json::Writer& w) {
                          w.beginObject();
                          w.field("access_token", QString::fromLatin1(token));
                          w.field("token_type", QStringLiteral("Bearer"));
                          w.field("expires_in", 3600);
                          w.field("must_change_password", false);
                          w.endObject();
                      }));
}

// Ends both kinds of session that the request carries, whichever of them let it in. Removing a
// value that is not in the set does nothing. The 204 answer has no body.
MockServer::Canned Routes::deleteSession(const Request& request)
{
    if (const auto token = bearerToken(request))
        m_bearerTokens.remove(*token);
    if (const auto cookie = sessionCookie(request))
        m_cookies.remove(*cookie);
    return Canned{204, {}, {}, {}, 0};
}

// Puts both kinds of customer into one array, leads first, so a client gets the whole account in
// one answer.
MockServer::Canned Routes::customers() const
{
    return jsonAnswer(200, envelope([&](json::Writer& w) {
                          w.beginArray();
                          for (const Fixture::Lead& lead : m_fixture.leads())
                              Wire::customer(w, lead);
                          for (const Fixture::ShopCustomer& c : m_fixture.shopCustomers())
                              Wire::customer(w, c);
                          w.endArray();
                      }));
}

// Looks only in the list that source names. A malformed id or a source other than shop or lead
// gives 400; a well-formed id that is not in that list falls through to the 404 at the end.
MockServer::Canned Routes::customer(const QString& id, const Request& request) const
{
    if (!Uuid::isValid(id))
        return error(400, QStringLiteral("Invalid customer id."));
    const QString source = queryValue(request, QStringLiteral("source"));
    if (source == u"shop") {
        if (const Fixture::ShopCustomer* c = m_fixture.shopCustomer(id))
            return jsonAnswer(200, envelope([&](json::Writer& w) { Wire::customer(w, *c); }));
    } else if (source == u"lead") {
        if (const Fixture::Lead* lead = m_fixture.lead(id))
            return jsonAnswer(200, envelope([&](json::Writer& w) { Wire::customer(w, *lead); }));
    } else {
        return error(400, QStringLiteral("Add source=shop or source=lead."));
    }
    return error(404, QStringLiteral("Customer not found."));
}

// The pointers lead into the fixture's own calls, so they are usable only while the fixture keeps
// those calls in place.
QList<const Fixture::Call*> Routes::callsIn(const Scope& scope) const
{
    if (scope.threeCalls)
        return m_fixture.threeCallSample();
    QList<const Fixture::Call*> all;
    all.reserve(m_fixture.calls().size());
    for (const Fixture::Call& call : m_fixture.calls())
        all.append(&call);
    return all;
}

const Fixture::Call* Routes::findCall(const Scope& scope, const QString& id) const
{
    const Fixture::Call* call = m_fixture.call(id);
    if (!call || !scope.threeCalls)
        return call;
    // contains() compares addresses, so the sample must point at the same objects that the lookup
    // by id returns. A call outside the sample counts as not found, which keeps the single-call
    // routes in step with the call list of the scenario.
    return m_fixture.threeCallSample().contains(call) ? call : nullptr;
}

MockServer::Canned Routes::calls(const Scope& scope, const Request& request) const
{
    QList<const Fixture::Call*> list = callsIn(scope);
    // Without the parameter the list stays whole. One that is present but malformed is refused,
    // not treated as no filter; a valid id without calls gives an empty array.
    if (hasQueryValue(request, QStringLiteral("customer"))) {
        const QString customerId = queryValue(request, QStringLiteral("customer"));
        if (!Uuid::isValid(customerId))
            return error(400, QStringLiteral("Invalid customer id."));
        // The comparison below is exact, so an id sent in upper case is lowered first; this needs
        // lower-case customer ids in the fixture. Only the local list of pointers shrinks, not the
        // fixture.
        const QString wanted = customerId.toLower();
        list.removeIf([&](const Fixture::Call* call) { return call->customerId != wanted; });
    }
    return jsonAnswer(200, envelope([&](json::Writer& w) {
                          array(w, list, [](json::Writer& out, const Fixture::Call* call) { Wire::call(out, *call); });
                      }));
}

MockServer::Canned Routes::call(const Scope& scope, const QString& id) const
{
    if (!Uuid::isValid(id))
        return error(400, QStringLiteral("Invalid call id."));
    const Fixture::Call* found = findCall(scope, id);
    if (!found)
        return error(404, QStringLiteral("Call not found."));
    return jsonAnswer(200, envelope([&](json::Writer& w) { Wire::callDetail(w, m_fixture, *found); }));
}

MockServer::Canned Routes::transcript(const Scope& scope, const QString& id) const
{
    if (!Uuid::isValid(id))
        return error(400, QStringLiteral("Invalid call id."));
    const Fixture::Call* found = findCall(scope, id);
    if (!found)
        return error(404, QStringLiteral("Call not found."));
    return jsonAnswer(200, envelope([&](json::Writer& w) { array(w, m_fixture.transcript(*found), Wire::segment); }));
}

MockServer::Canned Routes::recording(const Scope& scope, const QString& id) const
{
    if (!Uuid::isValid(id))
        return error(400, QStringLiteral("Invalid recording id."));
    // Searches the calls of the scenario and not the whole fixture, so the recording of a call
    // outside the sample gives 404. Calls without a recording are passed over before the optional
    // is read.
    for (const Fixture::Call* call : callsIn(scope)) {
        if (call->recordingId && call->recordingId->compare(id, Qt::CaseInsensitive) == 0)
            return Canned{200, "audio/wav", m_fixture.recording(id), {}, 0};
    }
    return error(404, QStringLiteral("Recording not found."));
}

MockServer::Canned Routes::bookings() const
{
    return jsonAnswer(200, envelope([&](json::Writer& w) { array(w, m_fixture.bookings(), Wire::booking); }));
}

// The cookie counterpart of createSession(): the secret travels in the Set-Cookie header, and the
// body only says whether the password must be changed.
MockServer::Canned Routes::login(const Request& request)
{
    if (auto refused = refusedLogin(request))
        return *refused;
    const QByteArray cookie = newSecret();
    m_cookies.insert(cookie);
    json::Writer w;
    w.beginObject();
    w.field("mustChangePassword", false);
    w.endObject();
    Canned answer = jsonAnswer(200, w.take());
    // Path=/ makes the client send the cookie under every scenario prefix and interface path, not
    // just below the login path.
    answer.headers.emplaceBack("Set-Cookie", "client_session=" + cookie + "; Path=/; HttpOnly; SameSite=Lax");
    return answer;
}

MockServer::Canned Routes::logout(const Request& request)
{
    if (const auto cookie = sessionCookie(request))
        m_cookies.remove(*cookie);
    Canned answer = accepted();
    // Max-Age=0 makes the client drop its cookie at once. The header is sent even when the request
    // carried no session, so a stale cookie goes away too.
    answer.headers.emplaceBack("Set-Cookie", "client_session=; Path=/; Max-Age=0; HttpOnly; SameSite=Lax");
    return answer;
}

// Pages count from 1: with 200 leads per page, page 3 starts at index (3 - 1) * 200 = 400. A page
// past the end is no error; it gives an empty list with the same total, from which a client can
// tell that it has everything.
MockServer::Canned Routes::workspace(const Request& request) const
{
    // Six digits at most keep the number far inside the range of the conversion below; 0, signs,
    // leading zeros and an absent page are refused.
    static const QRegularExpression pageNumber(QStringLiteral("^[1-9][0-9]{0,5}$"));
    const QString pageText = queryValue(request, QStringLiteral("page"));
    if (!pageNumber.match(pageText).hasMatch())
        return error(400, QStringLiteral("page must be a whole number from 1."));
    const qsizetype first = (pageText.toLongLong() - 1) * m_leadsPerPage;
    const QList<Fixture::Lead>& leads = m_fixture.leads();
    json::Writer w;
    w.beginObject();
    w.key("company");
    w.beginObject();
    w.field("name", m_fixture.companyName());
    w.endObject();
    w.field("total", qint64(leads.size()));
    w.key("leads");
    w.beginArray();
    // The smaller bound ends a short last page: of 450 leads, page 3 holds the indexes 400 to 449.
    for (qsizetype i = first; i < std::min(leads.size(), first + m_leadsPerPage); ++i)
        Wire::websiteLead(w, leads[i]);
    w.endArray();
    w.endObject();
    return jsonAnswer(200, w.take());
}

MockServer::Canned Routes::calendar(const Request& request) const
{
    // The two groups become year and month: "2031-02" gives 2031 and 2, while "2031-2" and
    // "2031-13" are refused.
    static const QRegularExpression monthText(QStringLiteral("^([0-9]{4})-(0[1-9]|1[0-2])$"));
    const QRegularExpressionMatch month = monthText.match(queryValue(request, QStringLiteral("month")));
    if (!month.hasMatch())
        return error(400, QStringLiteral("month must be written yyyy-MM."));
    const int year = month.captured(1).toInt();
    const int number = month.captured(2).toInt();
    json::Writer w;
    w.beginObject();
    w.key("appointments");
    w.beginArray();
    for (const Fixture::Booking& booking : m_fixture.bookings()) {
        // The start alone decides the month, so a booking that runs past midnight into the next
        // month is listed under the month it starts in.
        const QDate day = booking.startsAt.date();
        if (day.year() == year && day.month() == number)
            Wire::booking(w, booking);
    }
    w.endArray();
    w.endObject();
    return jsonAnswer(200, w.take());
}

// The links come from m_telegramLinks and not from the fixture, so an approval shows in the next
// answer.
MockServer::Canned Routes::telegram() const
{
    json::Writer w;
    w.beginObject();
    w.key("links");
    array(w, m_telegramLinks, Wire::telegramLink);
    w.key("messages");
    array(w, m_fixture.telegramMessages(), Wire::telegramMessage);
    w.field("telegramReady", true);
    w.endObject();
    return jsonAnswer(200, w.take());
}

MockServer::Canned Routes::telegramAction(const Request& request)
{
    QHash<QByteArray, QString> body;
    try {
        body = textMembers(request.body, {"action", "linkId"});
    } catch (const json::DecodeError&) {
        return error(400, QStringLiteral("Send a JSON object with a text member action."));
    }
    const QString action = body.value("action");
    if (action == u"approve") {
        const QString linkId = body.value("linkId");
        if (!Uuid::isValid(linkId))
            return error(400, QStringLiteral("linkId must be a Telegram link id."));
        // The loop needs a reference, as a copy would lose the change. Approving a link that is
        // already active is accepted again and changes nothing.
        for (Fixture::TelegramLink& link : m_telegramLinks) {
            if (link.id.compare(linkId, Qt::CaseInsensitive) == 0) {
                link.active = true;
                link.pending = false;
                return accepted();
            }
        }
        return error(404, QStringLiteral("Telegram link not found."));
    }
    if (action == u"connect") {
        // Drawn once, because the link and the group command must carry the same code; 12
        // hexadecimal digits are 48 random bits.
        const QString code = QString::fromLatin1(newSecret().left(12));
        json::Writer w;
        w.beginObject();
        w.field("url", QStringLiteral("https://t.me/QuorvaneTevoMockBot?startgroup=") + code);
        w.field("groupCommand", QStringLiteral("/connect ") + code);
        w.field("expiresInSeconds", 900);
        w.endObject();
        return jsonAnswer(200, w.take());
    }
    return error(400, QStringLiteral("action must be approve or connect."));
}

// With an id the answer is one object holding the customer, the vehicles and the visits; without
// one it is a bare array of all shop customers. The id is looked at first, and window is then
// ignored.
MockServer::Canned Routes::shopCustomers(const Request& request) const
{
    if (queryValue(request, QStringLiteral("portal")) != u"client")
        return badPortal();
    if (hasQueryValue(request, QStringLiteral("id"))) {
        const QString id = queryValue(request, QStringLiteral("id"));
        if (!Uuid::isValid(id))
            return error(400, QStringLiteral("Invalid customer id."));
        const Fixture::ShopCustomer* c = m_fixture.shopCustomer(id);
        if (!c)
            return error(404, QStringLiteral("Customer not found."));
        json::Writer w;
        w.beginObject();
        w.key("customer");
        Wire::shopCustomer(w, *c);
        w.key("vehicles");
        array(w, c->vehicles, Wire::vehicle);
        w.key("visits");
        array(w, m_fixture.visits(*c), Wire::visit);
        w.endObject();
        return jsonAnswer(200, w.take());
    }
    // An absent window means the same as "all"; any other value is refused, so a client does not
    // take the full list for a filtered one.
    if (hasQueryValue(request, QStringLiteral("window")) && queryValue(request, QStringLiteral("window")) != u"all")
        return error(400, QStringLiteral("window must be all."));
    json::Writer w;
    array(w, m_fixture.shopCustomers(), Wire::shopCustomer);
    return jsonAnswer(200, w.take());
}

MockServer::Canned Routes::catalog(const Request& request) const
{
    if (queryValue(request, QStringLiteral("portal")) != u"client")
        return badPortal();
    // The items go out as a bare array, with neither an envelope nor pages.
    json::Writer w;
    array(w, m_fixture.catalog(), Wire::catalogItem);
    return jsonAnswer(200, w.take());
}

MockServer::Canned Routes::tevoSettings(const Request& request) const
{
    if (queryValue(request, QStringLiteral("portal")) != u"client")
        return badPortal();
    json::Writer w;
    Wire::settings(w, m_fixture.settings());
    return jsonAnswer(200, w.take());
}

} // namespace quorvane::mock

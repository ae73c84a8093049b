/*
 * Sends HTTP requests to a mock server held by a StubServer and checks the status, JSON shape and
 * content of its answers against the fixture behind that server. Two interfaces are covered: paths
 * under /api/v1/client, asked with bearer headers and answering under "data", and website paths,
 * asked with cookie headers and answering at the root. initTestCase() starts the shared server and
 * signs in to both before the other tests, whose row functions already read the fixture. Cases
 * that approve a link or need other server options start a StubServer of their own, so the shared
 * one keeps its state.
 */
#include "WireShapes.h"

#include "core/Uuid.h"
#include "core/json/JsonCodec.h"
#include "support/StubServer.h"
#include "support/TestMain.h"

#include <QSet>
#include <QtEndian>

#include <algorithm>

#include <memory>

using namespace quorvane;
using mock::Fixture;
using mock::MockServer;
using test::StubServer;

namespace {

// A parsed answer body kept alive together with the values read from it.
struct Body {
    // Callers keep a Body as a named local for as long as they use values from it; a temporary
    // would take the document away at the end of the statement.
    explicit Body(const StubServer::Reply& reply)
        : document(json::Document::parse(reply.body))
    {
    }
    json::Value root() const { return document.root(); }
    // Needs an object at the root with a "data" key, since the result of find() is dereferenced
    // untested. Client interface answers have this envelope; website answers are read through
    // root().
    json::Value data() const { return *document.root().object().find("data"); }
    json::Document document;
};

// Reads four bytes from offset at without a bounds check, so the caller first makes sure that at +
// 4 lies within the array. The offset need not be aligned. Bytes 10 00 00 00 (hex) give 16.
quint32 le32(const QByteArray& bytes, int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }

// Same rule as le32(), for two bytes.
quint16 le16(const QByteArray& bytes, int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }

// Collects one text field from each element. Duplicates collapse in the set, so a set as large as
// the list proves that the values are distinct, and comparing two sets ignores the order of the
// lists.
QSet<QString> ids(const json::Value& list, std::string_view key = "id")
{
    QSet<QString> found;
    for (const json::Value element : list.array())
        found.insert(element.object().required<QString>(key));
    return found;
}

} // namespace

// Qt Test runs the private slots in order of declaration and calls a slot named with _data first
// to fill the rows of its test. The shared server lives through all of them, so a test that
// changes its state would affect the ones after it.
class MockRoutesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StubServer> m_stub;
    // Sent with client interface requests; m_cookie is its counterpart for the website.
    StubServer::Headers m_bearer;
    StubServer::Headers m_cookie;

    // Valid only once initTestCase() has created the server; before that m_stub is null.
    const Fixture& fixture() const { return m_stub->fixture(); }
    StubServer::Reply client(const QString& path)
    {
        // The path is appended as it is, so it starts with a slash and brings its own query, as in
        // "/calls?customer=...".
        return m_stub->send("GET", QStringLiteral("/api/v1/client") + path, {}, m_bearer);
    }
    // Takes the full path, unlike client(), because the website's routes have no single prefix
    // here: some start with /api/client, others with /api/crm.
    StubServer::Reply website(const QString& path) { return m_stub->send("GET", path, {}, m_cookie); }

private Q_SLOTS:
    // Qt Test calls this once before any row function or test. If a check in here fails, the
    // remaining tests are skipped, so a failed sign-in shows up as one failure and not as one per
    // request.
    void initTestCase()
    {
        m_stub = std::make_unique<StubServer>();
        m_bearer = m_stub->signInNative();
        m_cookie = m_stub->signInWebsite();
        QVERIFY(!m_bearer.isEmpty());
        QVERIFY(!m_cookie.isEmpty());
    }

    void clientLists_data()
    {
        // Column types must match both the values streamed into the rows and the types named in
        // QFETCH. That is why the sizes below are cast to int.
        QTest::addColumn<QString>("path");
        QTest::addColumn<test::WireShape>("shape");
        QTest::addColumn<int>("count");
        const Fixture& f = fixture();
        // This list merges two fixture sources, so the expected count is their sum: 5 shop
        // customers and 2 leads would make 7.
        QTest::newRow("customers") << QStringLiteral("/customers") << test::shapes::customer
                                   << int(f.shopCustomers().size() + f.leads().size());
        QTest::newRow("calls") << QStringLiteral("/calls") << test::shapes::call << int(f.calls().size());
        QTest::newRow("bookings") << QStringLiteral("/bookings") << test::shapes::booking << int(f.bookings().size());
    }
    void clientLists()
    {
        QFETCH(QString, path);
        QFETCH(test::WireShape, shape);
        QFETCH(int, count);
        const StubServer::Reply reply = client(path);
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.isJson());
        const Body body(reply);
        // listMisfit() gives back text, and an empty one means that the list fits the shape.
        // Comparing with QString() instead of testing for emptiness makes a failure print what did
        // not fit.
        QCOMPARE(test::listMisfit(body.data(), shape), QString());
        // Without this an empty fixture would let the test pass on an empty list, with no shape or
        // id really checked.
        QVERIFY(count > 0);
        QCOMPARE(int(body.data().array().size()), count);
        // With the list size already equal to count, an equal set size rules out repeated ids.
        const QSet<QString> unique = ids(body.data());
        QCOMPARE(int(unique.size()), count);
        for (const QString& id : unique)
            QVERIFY2(Uuid::isValid(id), qPrintable(id));
    }

    // Splits the merged list by source. Since clientLists() fixes the total as shop customers plus
    // leads, the two counts below also leave no room for a third source.
    void customerListHoldsShopCustomersAndLeads()
    {
        const Body body(client(QStringLiteral("/customers")));
        QStringList sources;
        QString firstShop;
        for (const json::Value c : body.data().array()) {
            const QString source = c.object().required<QString>("customer_source");
            // Keeps the first shop id in list order, whatever leads stand before it. The featured
            // customer has to hold that place.
            if (source == u"shop" && firstShop.isEmpty())
                firstShop = c.object().required<QString>("id");
            sources.append(source);
        }
        QCOMPARE(sources.count(QStringLiteral("shop")), int(fixture().shopCustomers().size()));
        QCOMPARE(sources.count(QStringLiteral("lead")), int(fixture().leads().size()));
        QCOMPARE(firstShop, fixture().featuredCustomer().id);
    }

    // Reads the website's data sources in turn and, for leads and shop customers, ties them to the
    // client interface or the fixture, so that both interfaces describe the same people.
    void websiteSources()
    {
        const StubServer::Reply leads = website(QStringLiteral("/api/client/workspace?page=1"));
        QCOMPARE(leads.status, 200);
        const Body workspace(leads);
        // page is read from workspace, which therefore stays in scope until the lead ids are
        // compared further down.
        const json::Object page = workspace.root().object();
        QCOMPARE(test::misfit(page, test::shapes::workspace), QString());
        QCOMPARE(page.find("company")->object().required<QString>("name"), QStringLiteral("MOCK Pellaton Auto"));
        QCOMPARE(page.required<qint64>("total"), qint64(2));
        QCOMPARE(test::listMisfit(*page.find("leads"), test::shapes::websiteLead), QString());
        // The website's leads are the client interface's "lead" customers, in another shape.
        QSet<QString> leadCustomers;
        const Body customers(client(QStringLiteral("/customers")));
        for (const json::Value c : customers.data().array()) {
            if (c.object().required<QString>("customer_source") == u"lead")
                leadCustomers.insert(c.object().required<QString>("id"));
        }
        // Compared as sets: the two interfaces may order the leads differently but must name the
        // same ones.
        QCOMPARE(ids(*page.find("leads")), leadCustomers);

        // With window=all and no id this endpoint answers a bare array, so the root itself is the
        // list. With an id it answers one customer's detail, see shopHistory().
        const Body shop(website(QStringLiteral("/api/crm/customers?portal=client&window=all")));
        QCOMPARE(test::listMisfit(shop.root(), test::shapes::shopCustomer), QString());
        QCOMPARE(int(shop.root().array().size()), int(fixture().shopCustomers().size()));
        // The three counters exclude each other. A vehicle with only lastKm adds 1 to camel, one
        // with both keys adds 1 to both and nothing to the other two, and one with neither adds
        // nothing.
        int camel = 0, snake = 0, both = 0;
        for (const json::Value c : shop.root().array()) {
            const json::Value vehicles = *c.object().find("vehicles");
            QCOMPARE(test::listMisfit(vehicles, test::shapes::vehicle), QString());
            for (const json::Value v : vehicles.array()) {
                const bool hasCamel = v.object().has("lastKm");
                const bool hasSnake = v.object().has("last_km");
                both += hasCamel && hasSnake;
                camel += hasCamel && !hasSnake;
                snake += hasSnake && !hasCamel;
            }
        }
        // Each variant must occur at least once, so a fixture edit that drops one of them fails
        // here.
        QVERIFY(camel > 0 && snake > 0 && both > 0); // the server spells the odometer both ways

        const Body catalog(website(QStringLiteral("/api/crm/catalog?portal=client")));
        QCOMPARE(test::listMisfit(catalog.root(), test::shapes::catalogItem), QString());
        QVERIFY(catalog.root().array().size() > 0);

        const Body settings(website(QStringLiteral("/api/crm/tevo/settings?portal=client")));
        QCOMPARE(test::misfit(settings.root().object(), test::shapes::tevoSettings), QString());
        // The nested rules object is checked on its own, against a separate shape.
        QCOMPARE(test::misfit(settings.root().object().find("rules")->object(), test::shapes::tevoRules), QString());
    }

    // The first row expects all of the fixture's bookings in one month, so a booking added to the
    // fixture must fall in the month of its today().
    void calendarMonth_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<int>("count");
        // The day comes from the fixture and not from the clock, so the month asked for is the one
        // the bookings are checked against.
        const QDate today = fixture().today();
        QTest::newRow("current month") << today.toString(QStringLiteral("yyyy-MM")) << int(fixture().bookings().size());
        // A valid month without bookings answers an empty list, not an error. addYears() turns 29
        // February into 28 February when needed, so the month itself does not shift: 2028-02-29
        // gives 2026-02.
        QTest::newRow("two years before") << today.addYears(-2).toString(QStringLiteral("yyyy-MM")) << 0;
    }
    void calendarMonth()
    {
        QFETCH(QString, month);
        QFETCH(int, count);
        const Body body(website(QStringLiteral("/api/client/calendar?month=") + month));
        QCOMPARE(test::misfit(body.root().object(), test::shapes::calendar), QString());
        const json::Value appointments = *body.root().object().find("appointments");
        QCOMPARE(test::listMisfit(appointments, test::shapes::booking), QString());
        QCOMPARE(int(appointments.array().size()), count);
        // The first seven characters of the start time are year and month: "2026-03-14T09:00"
        // gives "2026-03", the same form as the query.
        for (const json::Value booking : appointments.array())
            QCOMPARE(booking.object().required<QString>("starts_at").left(7), month);
    }

    // The rows cover three states: transcript inside the detail, transcript only from its own
    // request, and no transcript at all.
    void callDetailAndTranscript_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("embedded"); // the detail carries the transcript
        QTest::addColumn<int>("minimum");   // segments the transcript request answers
        const QList<Fixture::Call>& calls = fixture().calls();
        // Returns the first match in fixture order and dereferences it untested, so the fixture
        // must hold a voicemail and a call without transcriptAvailable. Reordering the calls can
        // change which one a row uses.
        const auto find = [&](auto&& wanted) { return *std::find_if(calls.cbegin(), calls.cend(), wanted); };
        QTest::newRow("featured call") << fixture().featuredCall().id << true << 2;
        // Ids are matched without regard to case, and the answer spells them in lower case; the
        // test compares with id.toLower().
        QTest::newRow("featured call, upper case") << fixture().featuredCall().id.toUpper() << true << 2;
        QTest::newRow("voicemail, transcribed later")
            << find([](const Fixture::Call& c) { return c.status == u"voicemail"; }).id << false << 2;
        QTest::newRow("call without transcript")
            << find([](const Fixture::Call& c) { return !c.transcriptAvailable; }).id << false << 0;
    }
    void callDetailAndTranscript()
    {
        QFETCH(QString, id);
        QFETCH(bool, embedded);
        QFETCH(int, minimum);
        const StubServer::Reply detailReply = client(QStringLiteral("/calls/") + id);
        QCOMPARE(detailReply.status, 200);
        const Body detail(detailReply);
        const json::Object call = detail.data().object();
        QCOMPARE(test::misfit(call, test::shapes::callDetail), QString());
        QCOMPARE(call.required<QString>("id"), id.toLower());
        // The key is left out altogether when there is no transcript to embed; an empty array
        // would fail here.
        QCOMPARE(call.has("transcript"), embedded);
        if (embedded) {
            QCOMPARE(test::listMisfit(*call.find("transcript"), test::shapes::segment), QString());
            QVERIFY(call.find("transcript")->array().size() >= 2);
        }

        // Asked separately in each row, as the voicemail has segments here that its detail does
        // not carry.
        const Body transcript(client(QStringLiteral("/calls/%1/transcript").arg(id)));
        QCOMPARE(test::listMisfit(transcript.data(), test::shapes::segment), QString());
        const qsizetype segments = qsizetype(transcript.data().array().size());
        QVERIFY(segments >= minimum);
        // A minimum of 0 would accept any number of segments, so that row demands exactly none.
        if (minimum == 0)
            QCOMPARE(segments, 0);
        // Counts the key name in the raw detail text as a second way to count segments: three
        // embedded segments contain "segment_id" three times. This holds only while the name
        // appears once per segment and nowhere else in the detail.
        if (embedded)
            QCOMPARE(detailReply.body.count("segment_id"), segments);
    }

    // Checks the properties of the featured call that other tests build on: recordingIsWave_data()
    // dereferences its recordingId, and callDetailAndTranscript() expects its transcript in the
    // detail.
    void featuredCallBelongsToFeaturedCustomer()
    {
        const Fixture::Call& call = fixture().featuredCall();
        QVERIFY(call.incoming());
        QVERIFY(call.transcriptAvailable);
        QVERIFY(call.recordingId);
        const Body detail(client(QStringLiteral("/calls/") + call.id));
        QCOMPARE(detail.data().object().required<QString>("shop_customer_id"), fixture().featuredCustomer().id);
        // The first call in the list with a transcript and a recording is this one.
        const Body list(client(QStringLiteral("/calls")));
        for (const json::Value c : list.data().array()) {
            const json::Object o = c.object();
            // An absent transcript_available counts as false, and an absent recording_id means
            // that there is no recording. The loop ends at the first call that has both, because
            // later ones may have them too.
            if (o.optional<bool>("transcript_available").value_or(false) && o.has("recording_id")) {
                QCOMPARE(o.required<QString>("id"), call.id);
                break;
            }
        }
    }

    void recordingIsWave_data()
    {
        QTest::addColumn<QString>("id");
        // Dereferenced untested: the featured call must have a recording.
        const QString featured = *fixture().featuredCall().recordingId;
        QTest::newRow("as listed") << featured;
        QTest::newRow("upper case") << featured.toUpper();
        for (const Fixture::Call& call : fixture().calls()) {
            // Skips calls without a recording and the featured one, which already has two rows.
            // The start of the call's id goes into the row name, so a failure tells which call it
            // was.
            if (call.recordingId && *call.recordingId != featured)
                QTest::addRow("call %s", qPrintable(call.id.left(8))) << *call.recordingId;
        }
    }
    void recordingIsWave()
    {
        QFETCH(QString, id);
        // Asks for MPEG audio on purpose: the answer is WAV whatever the Accept header says.
        const StubServer::Reply reply = m_stub->send("GET",
                                                     QStringLiteral("/api/v1/client/recordings/%1/media").arg(id), {},
                                                     m_bearer + StubServer::Headers{{"Accept", "audio/mpeg"}});
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.header("content-type"), QByteArray("audio/wav"));
        const QByteArray& wav = reply.body;
        // Comes before the reads at fixed offsets, which reach up to byte 44 and do no bounds
        // check of their own.
        QVERIFY(wav.size() > 1000);
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        // The RIFF size leaves out the tag and the size field itself, 8 bytes together: a file of
        // 16044 bytes states 16036.
        QCOMPARE(le32(wav, 4), quint32(wav.size() - 8));
        QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
        // Length of the format block for plain PCM. It puts the "data" tag at 20 + 16 = 36.
        QCOMPARE(le32(wav, 16), quint32(16));
        QCOMPARE(le16(wav, 20), quint16(1)); // PCM
        QCOMPARE(le16(wav, 22), quint16(1)); // mono
        const quint32 rate = le32(wav, 24);
        // Bytes per second: one channel of 2 bytes per sample, so a rate of 8000 gives 16000. The
        // next two checks are the bytes per sample frame and the bits per sample.
        QCOMPARE(le32(wav, 28), rate * 2);
        QCOMPARE(le16(wav, 32), quint16(2));
        QCOMPARE(le16(wav, 34), quint16(16));
        QCOMPARE(wav.mid(36, 4), QByteArray("data"));
        const quint32 dataSize = le32(wav, 40);
        // Samples start at byte 44 and run to the end of the file, so no further chunk may follow
        // them. In a file of 16044 bytes that leaves 16000.
        QCOMPARE(dataSize, quint32(wav.size() - 44));
        // Data bytes divided by bytes per second: 16000 bytes at a rate of 8000 last 1.0 second.
        const double seconds = double(dataSize) / (rate * 2);
        QVERIFY2(seconds > 0.5, qPrintable(QString::number(seconds)));
        // Not silence: the tone reaches a clearly audible level.
        qint16 loudest = 0;
        // Steps through whole 16-bit samples; the test on at + 1 keeps the read inside the array
        // even if the length is odd. Only positive peaks count, as loudest starts at 0, and full
        // scale would be 32767.
        for (int at = 44; at + 1 < wav.size(); at += 2)
            loudest = std::max(loudest, qFromLittleEndian<qint16>(wav.constData() + at));
        QVERIFY(loudest > 1000);
    }

    // The minimum counts require the fixture to keep at least two calls for the featured customer
    // and one for its first lead.
    void customerDetailAndCalls_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("minimumCalls");
        QTest::newRow("featured shop customer") << fixture().featuredCustomer().id << QStringLiteral("shop") << 2;
        QTest::newRow("shop customer, upper case")
            << fixture().featuredCustomer().id.toUpper() << QStringLiteral("shop") << 2;
        QTest::newRow("lead") << fixture().leads().first().id << QStringLiteral("lead") << 1;
    }
    void customerDetailAndCalls()
    {
        QFETCH(QString, id);
        QFETCH(QString, source);
        QFETCH(int, minimumCalls);
        // The source has to go with the id: without it, or with the wrong one, the same id gets an
        // error, as the rows of badInputGetsAJsonError() show.
        const Body detail(client(QStringLiteral("/customers/%1?source=%2").arg(id, source)));
        QCOMPARE(test::misfit(detail.data().object(), test::shapes::customer), QString());
        QCOMPARE(detail.data().object().required<QString>("id"), id.toLower());
        QCOMPARE(detail.data().object().required<QString>("customer_source"), source);

        // The filter takes no source: shop customers and leads are both found by id alone, in
        // either case.
        const Body calls(client(QStringLiteral("/calls?customer=") + id));
        QCOMPARE(test::listMisfit(calls.data(), test::shapes::call), QString());
        QVERIFY(int(calls.data().array().size()) >= minimumCalls);
        for (const json::Value call : calls.data().array())
            QCOMPARE(call.object().required<QString>("customer_id"), id.toLower());
    }

    // Follows one customer down through vehicles, visits and invoice lines, checking a separate
    // shape at each level.
    void shopHistory()
    {
        const Fixture::ShopCustomer& customer = fixture().featuredCustomer();
        // The id goes out in upper case, while the answer must carry it as the fixture spells it.
        const Body body(website(QStringLiteral("/api/crm/customers?portal=client&id=") + customer.id.toUpper()));
        const json::Object detail = body.root().object();
        QCOMPARE(test::misfit(detail, test::shapes::shopDetail), QString());
        QCOMPARE(test::misfit(detail.find("customer")->object(), test::shapes::shopCustomer), QString());
        QCOMPARE(detail.find("customer")->object().required<QString>("id"), customer.id);
        QCOMPARE(test::listMisfit(*detail.find("vehicles"), test::shapes::vehicle), QString());
        QCOMPARE(qsizetype(detail.find("vehicles")->array().size()), customer.vehicles.size());
        const json::Value visits = *detail.find("visits");
        QCOMPARE(test::listMisfit(visits, test::shapes::visit), QString());
        QVERIFY(visits.array().size() >= 2);
        QSet<QString> invoices;
        for (const json::Value visit : visits.array()) {
            const json::Value lines = *visit.object().find("lines");
            QCOMPARE(test::listMisfit(lines, test::shapes::line), QString());
            // An empty visit would make the sum 0, and the comparison with the total would then
            // prove nothing.
            QVERIFY(lines.array().size() > 0);
            // Amounts are whole minor units, so the sum is exact. Lines of 12000 and 3500 make
            // 15500, and a total of 18600 passes.
            qint64 sum = 0;
            for (const json::Value line : lines.array())
                sum += line.object().required<qint64>("totalMinor");
            QVERIFY(visit.object().required<qint64>("total_minor") >= sum); // tax on top of the lines
            invoices.insert(visit.object().required<QString>("invoice_no"));
        }
        // As many distinct invoice numbers as visits means that no two visits share one.
        QCOMPARE(qsizetype(invoices.size()), qsizetype(visits.array().size()));
    }

    // The page size is a server option, so this test starts its own server and needs a cookie from
    // that server, not m_cookie.
    void leadsComeInPages()
    {
        MockServer::Options options;
        options.leadsPerPage = 1;
        StubServer paged(options);
        const StubServer::Headers cookie = paged.signInWebsite();
        QSet<QString> seen;
        // Two leads at one per page fill pages 1 and 2. Page 3 lies past the end and answers an
        // empty list, not an error, with the total still 2.
        for (int page = 1; page <= 3; ++page) {
            const Body body(paged.send("GET", QStringLiteral("/api/client/workspace?page=%1").arg(page), {}, cookie));
            const json::Object o = body.root().object();
            QCOMPARE(o.required<qint64>("total"), qint64(2));
            QCOMPARE(int(o.find("leads")->array().size()), page <= 2 ? 1 : 0);
            seen.unite(ids(*o.find("leads")));
        }
        // Pages 1 and 2 gave one lead each, so two ids in the union mean that neither page
        // repeated the other.
        QCOMPARE(seen.size(), 2);
    }

    void telegramApproveAndConnect()
    {
        StubServer own; // approving changes the server's state
        const StubServer::Headers cookie = own.signInWebsite();
        // Sends a new request on each call, so the same lambda shows the state before and after
        // the approval.
        const auto read = [&] { return own.send("GET", QStringLiteral("/api/client/telegram"), {}, cookie); };
        const StubServer::Reply first = read();
        QCOMPARE(first.status, 200);
        const Body before(first);
        const json::Object workspace = before.root().object();
        QCOMPARE(test::misfit(workspace, test::shapes::telegram), QString());
        QCOMPARE(test::listMisfit(*workspace.find("links"), test::shapes::telegramLink), QString());
        QCOMPARE(test::listMisfit(*workspace.find("messages"), test::shapes::telegramMessage), QString());
        QString pending;
        int active = 0;
        for (const json::Value link : workspace.find("links")->array()) {
            const json::Object o = link.object();
            // Pending is tested first, so a link that is both pending and active would not count
            // as active. The flags may be absent here, which counts as false.
            if (o.optional<bool>("pending").value_or(false))
                pending = o.required<QString>("id");
            else if (o.optional<bool>("active").value_or(false))
                ++active;
        }
        QCOMPARE(active, 1);
        QVERIFY(Uuid::isValid(pending));
        // The messages must exist and all belong to a single link.
        QVERIFY(ids(*workspace.find("messages"), "link_id").size() == 1);

        json::Writer approve;
        approve.beginObject();
        approve.field("action", QStringLiteral("approve"));
        // Sent in upper case, to show that the approval matches ids without regard to case too.
        approve.field("linkId", pending.toUpper());
        approve.endObject();
        // The POST requests add the origin headers to the cookie; the reads do without them.
        QCOMPARE(own.send("POST", QStringLiteral("/api/client/telegram"), approve.take(), cookie + own.origin()).status,
                 200);
        // Reads the workspace again, so the change is seen in the server's state and not just in
        // the status of the POST.
        const Body after(read());
        for (const json::Value link : after.root().object().find("links")->array()) {
            const json::Object o = link.object();
            // pending still has the spelling from the first read, so the link must come back with
            // that id. Both flags are now required: approving sets one and clears the other.
            if (o.required<QString>("id") == pending) {
                QVERIFY(o.required<bool>("active"));
                QVERIFY(!o.required<bool>("pending"));
            }
        }

        const StubServer::Reply offer = own.send("POST", QStringLiteral("/api/client/telegram"),
                                                 "{\"action\":\"connect\"}", cookie + own.origin());
        QCOMPARE(offer.status, 200);
        const Body connect(offer);
        QCOMPARE(test::misfit(connect.root().object(), test::shapes::telegramConnect), QString());
        QVERIFY(connect.root().object().required<QString>("url").startsWith(u"https://t.me/"));
        QVERIFY(connect.root().object().required<QString>("groupCommand").startsWith(u"/connect "));
        QVERIFY(connect.root().object().required<qint64>("expiresInSeconds") > 0);
    }

    // The rows keep three kinds of error apart: 400 for malformed or missing input, 404 for
    // well-formed input that matches nothing, and 405 for a known path asked with the wrong
    // method.
    void badInputGetsAJsonError_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("cookie"); // else the bearer token
        QTest::addColumn<int>("status");
        // A well-formed UUID that must not occur in the fixture. It passes the format check, so
        // the rows using it reach the lookup and expect 404.
        const QString unknown = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
        const QString shop = fixture().featuredCustomer().id;
        // Adds a client interface row: puts the prefix before the path, leaves the body empty and
        // selects the bearer headers.
        const auto c = [](const char* name, const char* method, const QString& path, int status) {
            QTest::newRow(name) << QByteArray(method) << QStringLiteral("/api/v1/client") + path << QByteArray()
                                << false << status;
        };
        // Adds a website row: takes the full path and a body, and selects the cookie.
        const auto w = [](const char* name, const char* method, const QString& path, const QByteArray& body,
                          int status) { QTest::newRow(name) << QByteArray(method) << path << body << true << status; };
        c("call id not a UUID", "GET", QStringLiteral("/calls/abc"), 400);
        c("unknown call", "GET", QStringLiteral("/calls/") + unknown, 404);
        c("transcript of an unknown call", "GET", QStringLiteral("/calls/%1/transcript").arg(unknown), 404);
        c("transcript, id not a UUID", "GET", QStringLiteral("/calls/1/transcript"), 400);
        c("recording id not a UUID", "GET", QStringLiteral("/recordings/x/media"), 400);
        c("unknown recording", "GET", QStringLiteral("/recordings/%1/media").arg(unknown), 404);
        // The id exists, but as a call: the lookup goes by kind of record. The row asking for a
        // shop customer as a lead checks the same for customers.
        c("call id given as a recording", "GET",
          QStringLiteral("/recordings/%1/media").arg(fixture().featuredCall().id), 404);
        c("customer id not a UUID", "GET", QStringLiteral("/customers/42?source=shop"), 400);
        c("unknown customer", "GET", QStringLiteral("/customers/%1?source=shop").arg(unknown), 404);
        c("shop customer asked as a lead", "GET", QStringLiteral("/customers/%1?source=lead").arg(shop), 404);
        c("customer without source", "GET", QStringLiteral("/customers/") + shop, 400);
        // The source is matched with its case, unlike the ids: "Shop" is a malformed request and
        // not another spelling of "shop".
        c("customer with another source", "GET", QStringLiteral("/customers/%1?source=Shop").arg(shop), 400);
        c("calls filter not a UUID", "GET", QStringLiteral("/calls?customer=abc"), 400);
        c("placing a call", "POST", QStringLiteral("/calls"), 405);
        c("changing a call", "PUT", QStringLiteral("/calls/") + fixture().featuredCall().id, 405);
        c("deleting customers", "DELETE", QStringLiteral("/customers"), 405);
        c("reading the session", "GET", QStringLiteral("/session"), 405);
        c("unknown endpoint", "GET", QStringLiteral("/invoices"), 404);
        // The first three segments form a valid path; the extra one makes it unknown, hence 404
        // and not 400.
        c("extra path segment", "GET", QStringLiteral("/calls/%1/transcript/1").arg(fixture().featuredCall().id), 404);
        w("login by GET", "GET", QStringLiteral("/api/client/login"), {}, 405);
        w("month 13", "GET", QStringLiteral("/api/client/calendar?month=2026-13"), {}, 400);
        // The month must be exactly yyyy-MM: neither a single digit nor a trailing day is
        // accepted.
        w("month without its zero", "GET", QStringLiteral("/api/client/calendar?month=2026-3"), {}, 400);
        w("day instead of month", "GET", QStringLiteral("/api/client/calendar?month=2026-03-01"), {}, 400);
        w("no month", "GET", QStringLiteral("/api/client/calendar"), {}, 400);
        w("page 0", "GET", QStringLiteral("/api/client/workspace?page=0"), {}, 400);
        w("negative page", "GET", QStringLiteral("/api/client/workspace?page=-1"), {}, 400);
        w("page not a number", "GET", QStringLiteral("/api/client/workspace?page=two"), {}, 400);
        w("no page", "GET", QStringLiteral("/api/client/workspace"), {}, 400);
        w("shop customers without portal", "GET", QStringLiteral("/api/crm/customers?window=all"), {}, 400);
        w("shop customers, other window", "GET", QStringLiteral("/api/crm/customers?portal=client&window=overdue"), {},
          400);
        w("shop customer id not a UUID", "GET", QStringLiteral("/api/crm/customers?portal=client&id=7"), {}, 400);
        w("unknown shop customer", "GET", QStringLiteral("/api/crm/customers?portal=client&id=") + unknown, {}, 404);
        w("catalogue, other portal", "GET", QStringLiteral("/api/crm/catalog?portal=admin"), {}, 400);
        w("settings without portal", "GET", QStringLiteral("/api/crm/tevo/settings"), {}, 400);
        w("unknown website endpoint", "GET", QStringLiteral("/api/client/invoices"), {}, 404);
        w("telegram body not JSON", "POST", QStringLiteral("/api/client/telegram"), "action=connect", 400);
        w("telegram without action", "POST", QStringLiteral("/api/client/telegram"), "{}", 400);
        w("telegram, unknown action", "POST", QStringLiteral("/api/client/telegram"), "{\"action\":\"send\"}", 400);
        w("telegram action not text", "POST", QStringLiteral("/api/client/telegram"), "{\"action\":true}", 400);
        // The link id is checked for its format before it is looked up, so "12" gives 400 while
        // the unknown UUID below gives 404.
        w("approve a non-UUID link", "POST", QStringLiteral("/api/client/telegram"),
          "{\"action\":\"approve\",\"linkId\":\"12\"}", 400);
        w("approve an unknown link", "POST", QStringLiteral("/api/client/telegram"),
          "{\"action\":\"approve\",\"linkId\":\"" + unknown.toLatin1() + "\"}", 404);
        w("deleting telegram", "DELETE", QStringLiteral("/api/client/telegram"), {}, 405);
        w("path outside the interfaces", "GET", QStringLiteral("/api/v2/client/calls"), {}, 404);
    }
    void badInputGetsAJsonError()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, cookie);
        QFETCH(int, status);
        // The origin headers go with every row, so the same call serves the GET rows and the POST
        // rows.
        const StubServer::Reply reply = m_stub->send(method, path, body,
                                                     (cookie ? m_cookie : m_bearer) + m_stub->origin());
        QCOMPARE(reply.status, status);
        QVERIFY(reply.isJson());
        QVERIFY(!reply.errorText().isEmpty());
        // HTTP requires a 405 answer to name the permitted methods in its Allow header.
        if (status == 405)
            QVERIFY(!reply.header("allow").isEmpty());
        // The server is still answering.
        QCOMPARE(client(QStringLiteral("/bookings")).status, 200);
    }
};

// The class is declared in a .cpp file, so the moc output included after this line supplies its
// meta-object code, through which Qt Test finds the slots.
QUORVANE_TEST_MAIN(MockRoutesTest)
#include "tst_mockroutes.moc"

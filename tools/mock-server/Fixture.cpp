/*
 * Builds a made-up auto shop in memory and answers lookups by id. The constructor runs the
 * builders in a fixed order: bookings copy ids and names from customers and leads, and calls then
 * link to all three. Values come from generators seeded by a constant, a stream and an index, so
 * the same scale and date give the same data again. Transcripts, visits and recordings are not
 * stored but worked out on request from the stored entity and its position in its list. Dates are
 * counted from one "today" in the shop's time zone.
 */
#include "mock-server/Fixture.h"

#include "mock-server/RecordingAudio.h"

#include <QLocale>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <array>
#include <string_view>

namespace quorvane::mock {

namespace {

// Part of each generator's starting state, so changing it changes the generated ids, names and
// times throughout the fixture.
constexpr quint64 fixtureSeed = 0x7E5C0DA1F1E2D3C4ull;

// Every entity draws from its own stream, so entity i is the same whatever else the fixture holds.
enum class Stream : quint64 { Shop = 1, Lead, Call, Booking, Catalog, Telegram, Transcript, Visits, Recording };

// SplitMix64: tiny, fast and the same on every compiler (the standard distributions are not).
class Rng {
public:
    // The stream number goes into the top byte and the index is spread over all 64 bits by an odd
    // multiplier, which keeps different indexes of a stream apart. The first output is thrown
    // away.
    Rng(Stream stream, qsizetype index)
        : m_state(fixtureSeed ^ (quint64(stream) << 56) ^ (quint64(index) * 0x9E3779B97F4A7C15ull))
    {
        next();
    }

    // Each call moves the state on by one step, so the number of draws made so far decides the
    // next value. An extra draw in the middle of a builder changes the later fields of that
    // entity, but not other entities.
    quint64 next()
    {
        // Unsigned arithmetic wraps on overflow, and the generator relies on that.
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to bound - 1. The bound must be positive: zero would divide by zero, and a negative
    // one would turn into a huge unsigned number.
    int below(int bound) { return int(next() % quint64(bound)); }
    // Both ends are included, so between(1, 3) gives 1, 2 or 3. high must not be less than low.
    int between(int low, int high) { return low + below(high - low + 1); }

    template <size_t N>
    QString pick(const std::array<std::string_view, N>& pool)
    {
        const std::string_view chosen = pool[size_t(below(int(N)))];
        return QString::fromUtf8(chosen.data(), qsizetype(chosen.size()));
    }

    // A version-4 UUID in the lower-case text the server writes.
    QString uuid()
    {
        QByteArray bytes(16, '\0');
        // Two 64-bit draws fill the 16 bytes, lowest byte first. Shifting instead of copying
        // memory makes the result independent of the machine's byte order.
        for (int half = 0; half < 2; ++half) {
            const quint64 bits = next();
            for (int b = 0; b < 8; ++b)
                bytes[half * 8 + b] = char((bits >> (8 * b)) & 0xFF);
        }
        // These two lines set the version and variant bits and leave the rest random: 0xAB in byte
        // 6 becomes 0x4B, and 0xFF in byte 8 becomes 0xBF.
        bytes[6] = char((bytes[6] & 0x0F) | 0x40);
        bytes[8] = char((bytes[8] & 0x3F) | 0x80);
        return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
    }

private:
    quint64 m_state;
};

// Passes the length along, since a string_view need not end in a null character.
QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

// Created on first use and then shared, so that day boundaries and opening hours are all worked
// out in one zone.
const QTimeZone& shopZone()
{
    static const QTimeZone zone("America/Toronto");
    return zone;
}

constexpr std::array<std::string_view, 40> firstNames{
    "Alicia", "Marcus", "Priya",  "Daniel", "Sofia",  "Tyler",   "Hannah",  "Jordan",  "Mei",      "Owen",
    "Fatima", "Luc",    "Grace",  "Ravi",   "Chloe",  "Nathan",  "Amara",   "Ethan",   "Isabelle", "Kwame",
    "Megan",  "Diego",  "Leah",   "Connor", "Yasmin", "Brandon", "Nadia",   "Patrick", "Olivia",   "Samir",
    "Tessa",  "Wei",    "Rachel", "Adrian", "Keisha", "Liam",    "Monique", "Colin",   "Ayesha",   "Graham"};
constexpr std::array<std::string_view, 40> lastNames{
    "Morrow",   "Bell",      "Raman",  "Kowalski", "Tremblay", "Nguyen",   "MacDonald", "Okafor",
    "Chen",     "Fraser",    "Haddad", "Gagnon",   "Patel",    "Sullivan", "Lefebvre",  "Boateng",
    "Campbell", "Singh",     "Roy",    "Hughes",   "Ferreira", "Dubois",   "Ahmed",     "Walsh",
    "Kim",      "Clarke",    "Mensah", "Bouchard", "Reid",     "Castillo", "Murphy",    "Zhang",
    "Anderson", "Pelletier", "Grant",  "Iyer",     "Stewart",  "Rossi",    "Thompson",  "Young"};
constexpr std::array<std::string_view, 14> models{
    "Honda Civic",         "Toyota RAV4",    "Ford F-150",     "Chevrolet Equinox", "Hyundai Elantra",
    "Mazda CX-5",          "Subaru Outback", "Nissan Rogue",   "Kia Soul",          "Volkswagen Jetta",
    "Dodge Grand Caravan", "Jeep Wrangler",  "Toyota Corolla", "Honda CR-V"};
constexpr std::array<std::string_view, 8> trims{"LX", "SE", "XLT", "Sport", "Touring", "EX", "Limited", "GT"};
constexpr std::array<std::string_view, 5> oilTypes{"0W-20 full synthetic", "5W-30 synthetic blend",
                                                   "5W-20 conventional", "0W-16 full synthetic",
                                                   "5W-40 diesel synthetic"};
constexpr std::array<std::string_view, 8> serviceTags{"oil change", "brakes",     "tires",   "alignment",
                                                      "battery",    "inspection", "coolant", "transmission"};
// These domains are reserved for examples, so the generated addresses belong to nobody.
constexpr std::array<std::string_view, 3> mailDomains{"example.com", "example.net", "example.org"};
constexpr std::array<std::string_view, 3> areaCodes{"519", "226", "548"};
constexpr std::array<std::string_view, 4> leadSources{"Website form", "Website chat", "Google Business Profile",
                                                      "Referral"};
// Indexed by the lead's position modulo 8, not drawn at random, so eight leads in a row cover the
// whole list. "New" stands twice and so comes up twice as often.
constexpr std::array<std::string_view, 8> leadStages{"New",    "Quoted", "Contacted", "Qualified",
                                                     "Booked", "New",    "Won",       "Lost"};
// Runs parallel to the message bodies in buildTelegram(): entry k is the sender of body k, so both
// lists must keep the same length and order.
constexpr std::array<std::string_view, 5> staffNames{"Dana Whitfield", "Luis Ortega", "Dana Whitfield", "Tevo",
                                                     "Luis Ortega"};

struct LeadRequest {
    std::string_view service;
    std::string_view message;
};
constexpr std::array<LeadRequest, 7> leadRequests{{
    {"Brake pad replacement (front axle)", "My brakes squeal when I stop at lights. Can I get a quote for front pads?"},
    {"Winter tire changeover", "Looking to get my winter tires put on before the snow. Do you store tires?"},
    {"Check engine diagnostic",
     "Check engine light came on this morning and the car seems to drive fine. What does a diagnostic cost?"},
    {"Air conditioning recharge", "The A/C is blowing warm air. How much is a recharge?"},
    {"Four-wheel alignment", "The car pulls to the right since I hit a pothole last week."},
    {"Synthetic oil change", "Do you take walk-ins for oil changes on Saturdays?"},
    {"Battery replacement", "It struggles to start on cold mornings and the battery is five years old."},
}};

// One row feeds several places: the catalog item, the service name and length of bookings, and the
// lines of past invoices.
struct CatalogSeed {
    std::string_view name;
    std::string_view category;
    std::string_view kind;
    qint64 priceMinor;
    std::string_view code;
    std::string_view source;
    int minutes; // how long a booking for it takes
    std::array<std::string_view, 3> keywords;
};
// The order matters. buildBookings() takes rows 0 and 2 by number, buildCatalog() makes row 9
// inactive, and visits() adds the oil type to rows whose code starts with "OIL".
constexpr std::array<CatalogSeed, 10> catalogSeeds{{
    {"Synthetic oil change",
     "Maintenance",
     "service",
     8999,
     "OIL-SYN",
     "alldata",
     45,
     {"oil", "oil change", "synthetic"}},
    {"Conventional oil change", "Maintenance", "service", 5999, "OIL-CON", "alldata", 45, {"oil", "oil change", "lube"}},
    {"Brake pad replacement (front axle)",
     "Brakes",
     "service",
     28900,
     "BRK-FRT",
     "alldata",
     120,
     {"brakes", "pads", "squeal"}},
    {"Tire rotation", "Tires", "service", 3500, "TIR-ROT", "alldata", 30, {"tires", "rotation", "wear"}},
    {"Winter tire changeover",
     "Tires",
     "service",
     8900,
     "TIR-WIN",
     "manual",
     60,
     {"winter tires", "changeover", "seasonal"}},
    {"Four-wheel alignment", "Tires", "service", 12999, "ALN-4WH", "alldata", 90, {"alignment", "pulling", "steering"}},
    {"Battery replacement",
     "Electrical",
     "product",
     21999,
     "BAT-GRP",
     "alldata",
     45,
     {"battery", "no start", "cold start"}},
    {"Coolant flush", "Maintenance", "service", 14999, "CLT-FLS", "manual", 60, {"coolant", "antifreeze", "overheating"}},
    {"Multi-point inspection", "Inspection", "service", 4999, "INS-MPI", "manual", 45, {"inspection", "safety", "check"}},
    {"Cabin air filter", "Parts", "product", 3999, "FLT-CAB", "alldata", 30, {"filter", "cabin", "air"}},
}};

// Matches the full name exactly. Lead services missing from the catalog, such as "Check engine
// diagnostic", fall through to 60 minutes.
int minutesFor(const QString& service)
{
    for (const CatalogSeed& seed : catalogSeeds) {
        if (text(seed.name) == service)
            return seed.minutes;
    }
    return 60;
}

// The last two digits are padded with a zero: area code 519 and a draw of 7 give +15195550107. The
// range 555-0100 to 555-0199 is set aside for fictional use.
QString phoneNumber(Rng& rng)
{
    return QStringLiteral("+1") + rng.pick(areaCodes) + QStringLiteral("55501")
           + QStringLiteral("%1").arg(rng.below(100), 2, 10, QLatin1Char('0'));
}

// Four letters, a space and three digits, padded so that a draw of 7 gives "007".
QString plate(Rng& rng)
{
    QString letters;
    for (int i = 0; i < 4; ++i)
        letters.append(QChar(u'A' + rng.below(26)));
    return letters + QLatin1Char(' ') + QStringLiteral("%1").arg(rng.below(1000), 3, 10, QLatin1Char('0'));
}

QString firstName(const QString& fullName) { return fullName.section(QLatin1Char(' '), 0, 0); }

} // namespace

// The direction follows from the source alone, so a new source used in buildCalls() counts as
// outgoing unless it is added here.
bool Fixture::Call::incoming() const { return source == u"tevo_inbound" || source == u"tevo"; }

// Zero or less selects a small fixed set. Otherwise the divisions round down: scale 10 gives 10,
// 5, 10 and 2, while scale 1 gives 1, 0, 1 and 0, so the builders have to cope with empty lists.
Fixture::Counts Fixture::countsFor(int scale)
{
    if (scale <= 0)
        return {12, 2, 10, 8};
    return {scale, scale / 2, scale, scale / 4};
}

// Converts to the shop's zone before taking the date: at 02:00 UTC it is still the previous day in
// Toronto.
QDate Fixture::shopToday() { return QDateTime::currentDateTimeUtc().toTimeZone(shopZone()).date(); }

// An invalid date means the current day in the shop. A fixed date makes the fixture repeatable.
Fixture::Fixture(int scale, QDate today)
    : m_today(today.isValid() ? today : shopToday())
{
    const Counts counts = countsFor(scale);
    buildShopCustomers(counts.shopCustomers);
    buildLeads(counts.leads);
    // Needs the number of calls before any exist, to know which bookings belong to a call.
    // buildCalls() then reads the finished bookings, so the two cannot be swapped.
    buildBookings(counts.bookings, counts.calls);
    buildCalls(counts.calls);
    buildCatalog();
    buildTelegram();
}

QString Fixture::companyName() const { return QStringLiteral("MOCK Pellaton Auto"); }

// The start of the shop's day. Leads and calls are placed by going back from here, so they lie
// before today.
QDateTime Fixture::midnight() const { return QDateTime(m_today, QTime(0, 0), shopZone()); }

void Fixture::buildShopCustomers(int count)
{
    // Due dates fall in fixed bands around today, so every list has overdue customers, customers due
    // within 30 days and customers due later.
    static constexpr std::array<int, 6> oilDueBands{-28, -9, 3, 12, 24, 48};
    m_shopCustomers.reserve(count);
    for (int i = 0; i < count; ++i) {
        Rng rng(Stream::Shop, i);
        ShopCustomer c;
        c.id = rng.uuid();
        const QString first = rng.pick(firstNames);
        const QString last = rng.pick(lastNames);
        c.name = first + QLatin1Char(' ') + last;
        c.phone = phoneNumber(rng);
        // Every ninth customer has no email. The domain draw is then skipped too, which affects
        // only this customer's later fields.
        if (i % 9 != 8)
            c.email = first.toLower() + QLatin1Char('.') + last.toLower() + QLatin1Char('@') + rng.pick(mailDomains);
        // The first customer has a fixed number of visits, whatever the seed.
        c.visitCount = i == 0 ? 5 : rng.between(1, 14);
        c.lastVisit = m_today.addDays(-rng.between(7, 420));
        const int tagCount = rng.between(1, 3);
        // Draws again on a duplicate. The loop ends because at most three different tags are
        // wanted and the pool has eight.
        while (c.serviceTags.size() < tagCount) {
            const QString tag = rng.pick(serviceTags);
            if (!c.serviceTags.contains(tag))
                c.serviceTags.append(tag);
        }
        c.oilType = rng.pick(oilTypes);
        // Adds 0 to 6 days to the band, so the first gives -28 to -22 (overdue) and the fifth 24
        // to 30, still within 30 days.
        const int oilOffset = oilDueBands[size_t(i % 6)] + rng.below(7);
        c.oilDue = m_today.addDays(oilOffset);
        c.daysUntilDue = oilOffset;
        // Every fifth customer keeps an empty service date. For the others it falls 10 to 90 days
        // after the oil date.
        if (i % 5 != 4)
            c.serviceDue = m_today.addDays(oilOffset + rng.between(10, 90));
        c.optOut = i % 11 == 7;
        // An opted-out customer never has call permission. Of the others, those at i = 3, 7, 11
        // and so on lack it as well.
        c.callPermission = !c.optOut && i % 4 != 3;
        c.importedAt = QDateTime(m_today.addDays(-rng.between(30, 900)), QTime(3, 0), shopZone());
        const int vehicleCount = rng.below(4) == 0 ? 2 : 1;
        for (int v = 0; v < vehicleCount; ++v) {
            const int year = rng.between(2008, 2023);
            Vehicle vehicle;
            vehicle.description = QString::number(year) + QLatin1Char(' ') + rng.pick(models) + QLatin1Char(' ')
                                  + rng.pick(trims);
            vehicle.plate = plate(rng);
            // Counts at least one year of driving, so a car from the current year still gets a
            // plausible reading.
            vehicle.km = qint64(std::max(1, m_today.year() - year)) * rng.between(14000, 22000) + rng.below(1000);
            // Cycles through the values 0 to 2, so a customer's two vehicles get different ones.
            vehicle.keys = static_cast<OdometerKeys>((i + v) % 3);
            c.vehicles.append(vehicle);
        }
        // The index stores the position the customer is about to take in the list, so exactly one
        // append must follow for each i.
        m_shopIndex.insert(c.id, i);
        m_shopCustomers.append(std::move(c));
    }
}

void Fixture::buildLeads(int count)
{
    m_leads.reserve(count);
    for (int i = 0; i < count; ++i) {
        Rng rng(Stream::Lead, i);
        Lead lead;
        lead.id = rng.uuid();
        const QString first = rng.pick(firstNames);
        const QString last = rng.pick(lastNames);
        lead.name = first + QLatin1Char(' ') + last;
        lead.phone = phoneNumber(rng);
        lead.email = first.toLower() + QLatin1Char('.') + last.toLower() + QLatin1Char('@') + rng.pick(mailDomains);
        lead.optOut = i % 13 == 12;
        lead.callPermission = !lead.optOut && i % 3 != 2;
        // Leads are 397 minutes apart with less than 120 minutes of jitter, so the list stays
        // newest first: lead 0 is 40 to 159 minutes before midnight, lead 1 is 437 to 556.
        lead.receivedAt = midnight().addSecs(-60LL * (40 + i * 397LL + rng.below(120))).toUTC();
        // Service and message come from the same row, so the text fits the request.
        const LeadRequest& request = leadRequests[size_t(rng.below(int(leadRequests.size())))];
        lead.service = text(request.service);
        lead.message = text(request.message);
        lead.stage = text(leadStages[size_t(i % int(leadStages.size()))]);
        if (lead.stage == u"Quoted" || lead.stage == u"Booked" || lead.stage == u"Won") {
            // Gives amounts ending in 99, from 18899 to 98899.
            lead.quotedMinor = qint64(rng.between(189, 989)) * 100 - 1;
            // The stage list has an even length, so "Quoted" falls on odd positions and gets the
            // flag, while "Booked" and "Won" fall on even ones and do not.
            lead.quoteAsText = i % 2 == 1;
        }
        // Back to the shop's zone first: a lead received at 22:00 there already has the next day's
        // date in UTC.
        if (lead.stage == u"New" || lead.stage == u"Contacted" || lead.stage == u"Quoted")
            lead.followUpAt = QDateTime(lead.receivedAt.toTimeZone(shopZone()).date().addDays(rng.between(1, 3)),
                                        QTime(10, 0), shopZone());
        lead.source = rng.pick(leadSources);
        m_leadIndex.insert(lead.id, i);
        m_leads.append(std::move(lead));
    }
}

void Fixture::buildBookings(int count, int callCount)
{
    // Booking j is the one made on the j-th booking call (call 5j) when that call exists; those lie
    // just after today. The rest are spread over the current month. Every fixture with bookings has
    // shop customers (countsFor).
    const int shops = int(m_shopCustomers.size());
    const int leads = int(m_leads.size());
    const int daysInMonth = m_today.daysInMonth();
    m_bookings.reserve(count);
    for (int j = 0; j < count; ++j) {
        Rng rng(Stream::Booking, j);
        Booking b;
        b.id = rng.uuid();
        // With 8 calls, bookings 0 and 1 come from calls 0 and 5. Booking 2 would need call 10, so
        // it is spread over the month.
        const bool fromCall = j * 5 < callCount;
        int day = 0;
        if (fromCall) {
            // Must pick the same customer as linkShop(cycle * 3) in buildCalls(), or the call and
            // its booking would name different people.
            const ShopCustomer& c = m_shopCustomers[(j * 3) % shops];
            b.customerId = c.id;
            b.name = c.name;
            b.service = rng.below(3) == 0 ? text(catalogSeeds[2].name) : text(catalogSeeds[0].name);
            // Capped at the end of the month: on day 30 of 31, j = 3 would give 34 and becomes 31.
            // On the last day itself the booking falls on today.
            day = std::min(daysInMonth, m_today.day() + 1 + j % 4);
        } else {
            if (j % 3 == 2 && leads > 0) {
                const Lead& lead = m_leads[j % leads];
                b.customerId = lead.id;
                b.name = lead.name;
                b.service = lead.service;
            } else {
                const ShopCustomer& c = m_shopCustomers[(j * 7 + 2) % shops];
                b.customerId = c.id;
                b.name = c.name;
                b.service = text(catalogSeeds[size_t(rng.below(int(catalogSeeds.size())))].name);
            }
            // The remainder plus one stays within 1 and the month's length: j = 2 in a 30-day
            // month gives day 27.
            day = 1 + (j * 11 + 4) % daysInMonth;
        }
        const QDate date(m_today.year(), m_today.month(), day);
        // Starts lie between 8:00 and 16:30, on the hour for even j and on the half hour for odd
        // j.
        const QTime start(8 + (j * 3 + rng.below(2)) % 9, (j % 2) * 30);
        b.startsAt = QDateTime(date, start, shopZone());
        // Looks up the length by service name, so the service must be set by now.
        b.endsAt = b.startsAt.addSecs(60LL * minutesFor(b.service));
        // Past days are tested first, so nothing before today stays confirmed or pending. Bookings
        // made on a call are not before today and end up confirmed.
        if (date < m_today)
            b.status = j % 6 == 5 ? QStringLiteral("cancelled") : QStringLiteral("completed");
        else if (date == m_today || fromCall || j % 4 != 3)
            b.status = QStringLiteral("confirmed");
        else
            b.status = QStringLiteral("pending");
        m_bookings.append(std::move(b));
    }
}

void Fixture::buildCalls(int count)
{
    // Calls come in cycles of five, newest first: an incoming call that books a visit (transcript and
    // recording), the shop's outgoing follow-up to the same customer, an incoming call from a website
    // lead who declined recording, an after-hours voicemail from an unknown number (transcript and
    // recording), and an outgoing call nobody answered.
    const int shops = int(m_shopCustomers.size());
    const int leads = int(m_leads.size());
    m_calls.reserve(count);
    for (int i = 0; i < count; ++i) {
        Rng rng(Stream::Call, i);
        const int pattern = i % 5;
        const int cycle = i / 5;
        Call call;
        call.id = rng.uuid();
        // Steps of 131 minutes with under 50 minutes of jitter keep the calls newest first, at
        // least 82 minutes apart.
        call.createdAt = midnight().addSecs(-60LL * (25 + i * 131LL + rng.below(50))).toUTC();
        call.durationAsText = i % 4 == 3;
        // Fills the customer fields together, so id, kind and number belong to the same person.
        // The index wraps around the list.
        const auto linkShop = [&](int index) {
            const ShopCustomer& c = m_shopCustomers[index % shops];
            call.customerId = c.id;
            call.customerKind = CustomerKind::Shop;
            call.destination = c.phone;
        };
        switch (pattern) {
        case 0:
            // Alternates between the two sources that incoming() accepts.
            call.source = cycle % 2 == 0 ? QStringLiteral("tevo_inbound") : QStringLiteral("tevo");
            call.status = QStringLiteral("completed");
            linkShop(cycle * 3);
            // Cycle n takes booking n. If there are fewer bookings than cycles, the call keeps no
            // booking id and transcript() ends with a promise to call back.
            if (cycle < m_bookings.size()) {
                call.bookingId = m_bookings[cycle].id;
                call.service = m_bookings[cycle].service;
            } else {
                call.service = text(catalogSeeds[size_t(rng.below(int(catalogSeeds.size())))].name);
            }
            call.durationSeconds = rng.between(70, 260);
            call.consent = QStringLiteral("accepted");
            call.transcriptAvailable = true;
            call.recordingId = rng.uuid();
            break;
        case 1:
            call.source = cycle % 2 == 0 ? QStringLiteral("crm_outbound") : QStringLiteral("crm");
            call.status = QStringLiteral("completed");
            linkShop(cycle * 3);
            call.service = QStringLiteral("Service follow-up");
            call.durationSeconds = rng.between(30, 180);
            break;
        case 2:
            call.source = QStringLiteral("tevo_inbound");
            call.status = QStringLiteral("completed");
            // A small scale can leave no leads, and the remainder below would then divide by zero.
            // The caller becomes an unknown number instead.
            if (leads > 0) {
                const Lead& lead = m_leads[cycle % leads];
                call.customerId = lead.id;
                call.customerKind = CustomerKind::Lead;
                call.destination = lead.phone;
                call.service = lead.service;
            } else {
                call.destination = phoneNumber(rng);
                call.service = text(leadRequests[0].service);
            }
            call.durationSeconds = rng.between(40, 200);
            call.consent = QStringLiteral("declined");
            break;
        // No customer is linked here, so customerId stays unset.
        case 3:
            call.source = QStringLiteral("tevo");
            call.status = QStringLiteral("voicemail");
            call.destination = phoneNumber(rng);
            call.service = text(leadRequests[size_t(rng.below(int(leadRequests.size())))].service);
            call.durationSeconds = rng.between(20, 70);
            call.consent = QStringLiteral("accepted");
            call.transcriptAvailable = true;
            call.recordingId = rng.uuid();
            break;
        default:
            call.source = QStringLiteral("crm_outbound");
            call.status = QStringLiteral("no-answer");
            // The customer after the one who booked in this cycle.
            linkShop(cycle * 3 + 1);
            call.service = QStringLiteral("Oil change reminder");
            call.durationSeconds = 0;
            break;
        }
        m_callIndex.insert(call.id, i);
        // Only calls with a recording enter this index. It maps to the call's position, which
        // recording() uses as its seed.
        if (call.recordingId)
            m_recordingIndex.insert(*call.recordingId, i);
        m_calls.append(std::move(call));
    }
}

void Fixture::buildCatalog()
{
    for (size_t k = 0; k < catalogSeeds.size(); ++k) {
        const CatalogSeed& seed = catalogSeeds[k];
        Rng rng(Stream::Catalog, qsizetype(k));
        CatalogItem item;
        item.id = rng.uuid();
        item.name = text(seed.name);
        item.category = text(seed.category);
        item.kind = text(seed.kind);
        item.priceMinor = seed.priceMinor;
        item.code = text(seed.code);
        item.source = text(seed.source);
        // The last row is the one inactive item.
        item.active = k != 9;
        item.customers = rng.between(3, 180);
        // Added on top of the customers, so there are never fewer lines than customers.
        item.linkedLines = item.customers + rng.between(0, 240);
        item.createdAt = midnight().addDays(-rng.between(200, 700)).toUTC();
        // At most 190 days after a creation date at least 200 days back, so the update is never in
        // the future.
        item.updatedAt = item.createdAt.addDays(rng.between(1, 190));
        for (std::string_view keyword : seed.keywords)
            item.keywords.append(text(keyword));
        m_catalog.append(std::move(item));
    }
    const QDate nextMonth = m_today.addMonths(1);
    m_settings.status = QStringLiteral("Answering calls for MOCK Pellaton Auto");
    m_settings.sendingAvailable = false;
    m_settings.rules.autoEnabled = false;
    m_settings.rules.minGapDays = 21;
    m_settings.rules.businessPhone = QStringLiteral("+15195550100");
    m_settings.rules.currentOffer = QStringLiteral("$15 off a synthetic oil change with a multi-point inspection");
    // The last day of next month, so the offer is still running on the fixture's today.
    m_settings.rules.offerExpiresOn = QDate(nextMonth.year(), nextMonth.month(), nextMonth.daysInMonth());
}

void Fixture::buildTelegram()
{
    // One generator serves both links and all messages, so a draw added before the loop changes
    // every message id.
    Rng rng(Stream::Telegram, 0);
    TelegramLink group;
    group.id = rng.uuid();
    group.title = QStringLiteral("Pellaton Auto front desk");
    group.chatType = QStringLiteral("supergroup");
    group.active = true;
    group.linkedAt = midnight().addDays(-41).addSecs(9 * 3600).toUTC();
    TelegramLink privateChat;
    privateChat.id = rng.uuid();
    privateChat.chatType = QStringLiteral("private");
    privateChat.pending = true;
    privateChat.linkedAt = midnight().addSecs(-7 * 3600).toUTC();
    m_telegramLinks = {group, privateChat};

    static constexpr std::array<std::string_view, 5> bodies{
        "Morning! Is the RAV4 that came in yesterday ready for pickup?",
        "Can someone check whether we have winter tire slots on Saturday?",
        "The RAV4 is marked ready. Saturday still has two changeover slots, at 9:00 and 11:30.",
        "Great, I'll offer the 9:00 one.",
        "Parts for the Civic brake job arrive Thursday morning.",
    };
    for (size_t k = 0; k < bodies.size(); ++k) {
        TelegramMessage message;
        message.id = rng.uuid();
        message.linkId = group.id;
        message.senderName = text(staffNames[k]);
        // Derived from the sender, so only the message from "Tevo" is outbound.
        message.direction = message.senderName == u"Tevo" ? QStringLiteral("outbound") : QStringLiteral("inbound");
        message.body = text(bodies[k]);
        // Starts at 8:00 the day before and adds 70 minutes per message, so the fifth is at 12:40,
        // unless the clocks change that day.
        message.createdAt = midnight().addSecs(-3600LL * 24 + 3600LL * 8 + 600LL * qint64(k) * 7).toUTC();
        m_telegramMessages.append(std::move(message));
    }
}

// The keys are lower-case UUIDs, hence the conversion. An unknown id gives null. The pointer leads
// into the fixture's own list and must not outlive the fixture.
const Fixture::ShopCustomer* Fixture::shopCustomer(const QString& id) const
{
    const auto it = m_shopIndex.constFind(id.toLower());
    return it == m_shopIndex.cend() ? nullptr : &m_shopCustomers[*it];
}

const Fixture::Lead* Fixture::lead(const QString& id) const
{
    const auto it = m_leadIndex.constFind(id.toLower());
    return it == m_leadIndex.cend() ? nullptr : &m_leads[*it];
}

const Fixture::Call* Fixture::call(const QString& id) const
{
    const auto it = m_callIndex.constFind(id.toLower());
    return it == m_callIndex.cend() ? nullptr : &m_calls[*it];
}

// Takes the first two incoming calls and the first outgoing one, in list order. With the usual
// cycle these are calls 0, 1 and 2. With fewer calls the result is shorter.
QList<const Fixture::Call*> Fixture::threeCallSample() const
{
    QList<const Call*> sample;
    int incoming = 0;
    int outgoing = 0;
    for (const Call& call : m_calls) {
        // The counters also rise for calls that are passed over, which does no harm since the
        // limits have been reached by then.
        if (call.incoming() ? incoming++ < 2 : outgoing++ < 1)
            sample.append(&call);
        if (sample.size() == 3)
            break;
    }
    return sample;
}

// Writes the lines first and gives them ids and times afterwards. The generator is seeded from the
// call's position, so asking twice gives the same segments.
QList<Fixture::Segment> Fixture::transcript(const Call& call) const
{
    QList<Segment> segments;
    if (!call.transcriptAvailable)
        return segments;
    // An id that is not in the index would give 0, so the call should come from this fixture.
    const qsizetype index = m_callIndex.value(call.id);
    Rng rng(Stream::Transcript, index);
    QStringList lines;
    QStringList speakers;
    const auto say = [&](const char* speaker, const QString& line) {
        speakers.append(QString::fromUtf8(speaker));
        lines.append(line);
    };
    const QString service = call.service.toLower();
    if (call.status == u"voicemail") {
        say("tevo", QStringLiteral("Thanks for calling MOCK Pellaton Auto. The shop is closed right now. Leave a "
                                   "message and the service desk will call you back."));
        say("caller",
            QStringLiteral("Hi, I'm calling about %1 for my car. Please call me back at this number.").arg(service));
        say("tevo", QStringLiteral("Thanks, I've passed your message to the service desk."));
    } else {
        const ShopCustomer* customer = call.customerId ? shopCustomer(*call.customerId) : nullptr;
        const QString name = customer ? firstName(customer->name) : QStringLiteral("Sam");
        // Drops the first and last word, the year and the trim: "2015 Honda Civic LX" becomes
        // "Honda Civic".
        const QString vehicle = customer && !customer->vehicles.isEmpty()
                                    ? customer->vehicles.first().description.section(QLatin1Char(' '), 1, -2)
                                    : QStringLiteral("car");
        say("tevo", QStringLiteral("Thanks for calling MOCK Pellaton Auto. I'm Tevo, the virtual assistant. This call "
                                   "may be recorded so we can serve you better. How can I help?"));
        say("caller", QStringLiteral("Hi, this is %1. My %2 is due for a %3.").arg(name, vehicle, service));
        const Booking* booking = nullptr;
        for (const Booking& b : m_bookings) {
            if (call.bookingId && b.id == *call.bookingId)
                booking = &b;
        }
        if (booking) {
            // The C locale keeps day and month names English on any machine. The start is held in
            // shop time, so 13:30 there reads 1:30 PM.
            const QString when = QLocale::c().toString(booking->startsAt, QStringLiteral("dddd, MMMM d 'at' h:mm AP"));
            say("tevo", QStringLiteral("I can book that. The next opening is %1. Would that work?").arg(when));
            say("caller", QStringLiteral("Yes, that works for me."));
            say("tevo", QStringLiteral("You're booked for a %1 on %2. See you then.").arg(service, when));
        } else {
            say("tevo",
                QStringLiteral("I'll have the service desk call you back with a time. Is this the best number?"));
            say("caller", QStringLiteral("Yes, this one's fine."));
            say("tevo", QStringLiteral("Great. Someone from the shop will call you back today."));
        }
        say("caller", QStringLiteral("Perfect, thank you."));
    }
    // The first segment starts a second after the call. Each lasts 3 to 9 seconds and the next
    // begins a second later, so segments never overlap.
    QDateTime at = call.createdAt.addSecs(1);
    for (qsizetype k = 0; k < lines.size(); ++k) {
        Segment segment;
        segment.id = rng.uuid();
        segment.speaker = speakers[k];
        segment.text = lines[k];
        segment.startsAt = at;
        segment.endsAt = at.addSecs(rng.between(3, 9));
        at = segment.endsAt.addSecs(1);
        segments.append(std::move(segment));
    }
    return segments;
}

// Goes back in time from the last visit, 60 to 200 days a step, so the list is newest first. It
// stops at 12 even if visitCount is higher.
QList<Fixture::Visit> Fixture::visits(const ShopCustomer& customer) const
{
    QList<Visit> visits;
    const qsizetype index = m_shopIndex.value(customer.id);
    Rng rng(Stream::Visits, index);
    QDate date = customer.lastVisit;
    const int count = std::min(customer.visitCount, 12);
    for (int v = 0; v < count; ++v) {
        Visit visit;
        visit.id = rng.uuid();
        visit.invoiceDate = date;
        visit.invoiceNo = QStringLiteral("INV-%1-%2").arg(date.year()).arg(rng.between(10000, 99999));
        const int lineCount = rng.between(1, 4);
        qint64 subtotal = 0;
        for (int l = 0; l < lineCount; ++l) {
            const CatalogSeed& seed = catalogSeeds[size_t(rng.below(int(catalogSeeds.size())))];
            Line line;
            line.description = text(seed.name);
            if (seed.code.starts_with("OIL"))
                line.description += QStringLiteral(" (") + customer.oilType + QLatin1Char(')');
            line.totalMinor = seed.priceMinor;
            subtotal += line.totalMinor;
            visit.lines.append(std::move(line));
        }
        // Adds 13% in whole numbers, and the 50 rounds to the nearest unit: 8999 gives 1016937 /
        // 100 = 10169. The lines themselves stay without tax.
        visit.totalMinor = (subtotal * 113 + 50) / 100; // Ontario HST
        visits.append(std::move(visit));
        date = date.addDays(-rng.between(60, 200));
    }
    return visits;
}

// An unknown id gives an empty array. Otherwise the sound is made afresh from the call's position:
// call 3 passes 1.5 as the first argument, call 5 passes 2.5.
QByteArray Fixture::recording(const QString& recordingId) const
{
    const auto it = m_recordingIndex.constFind(recordingId.toLower());
    if (it == m_recordingIndex.cend())
        return {};
    Rng rng(Stream::Recording, *it);
    return RecordingAudio::wav(1.5 + (*it % 3) * 0.5, rng.between(280, 520));
}

} // namespace quorvane::mock

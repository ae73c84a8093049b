/*
 * Checks the rules behind the sidebar's source rows, the glance rail's numbers and lines, and the
 * choice of the activity panel's body, with no widgets involved. The glance functions and
 * activityBody() are called directly with lists, phases and a fixed moment. The source rows come
 * from a Connections object, which the World struct builds from its four fields whenever a row is
 * asked for. A test therefore changes a field and asks again to see the new row. One test uses the
 * real clock, because its row contains a text relative to the present.
 */
#include "core/Rfc3339.h"
#include "hub/Formatters.h"
#include "pages/activity/ActivityFeedState.h"
#include "pages/inline/GlanceCounts.h"
#include "pages/sources/Connections.h"
#include "support/TestMain.h"

using namespace quorvane;
using namespace Qt::Literals::StringLiterals;
using Kind = TelegramGroup::Phase::Kind;

namespace {

// Friday 2025-03-07 15:00 in Toronto, 20:00 UTC.
const Instant now = *parseRfc3339(u"2025-03-07T20:00:00Z");
const UserCalendar toronto{QTimeZone("America/Toronto"), QLocale(QLocale::English, QLocale::UnitedStates)};

// Gives a moment before the fixed now as text, so ago(60) is 2025-03-07T19:59:00Z. The format has
// whole seconds, and a fraction in the argument would be lost; the edge tests below differ by one
// full second for that reason.
QString ago(double seconds)
{
    return Instant::fromReferenceSeconds(now.referenceSeconds() - seconds)
        .toDateTime()
        .toString(u"yyyy-MM-ddTHH:mm:ssZ"_s);
}

// Every lead has the same id, so the counts tested with it can't depend on distinct ids.
CRMCustomer lead(std::optional<QString> created, std::optional<QString> source = {})
{
    CRMCustomer customer;
    customer.id = u"L"_s;
    customer.created_at = std::move(created);
    customer.source = std::move(source);
    return customer;
}

// Without a title, the row's help text falls back on the chat type, which is why both are optional
// here.
TGLink link(std::optional<QString> title, std::optional<QString> type = u"group"_s)
{
    TGLink result;
    result.id = u"T"_s;
    result.title = std::move(title);
    result.chat_type = std::move(type);
    result.active = true;
    return result;
}

SourceConnection saved(const QString& name)
{
    return SourceConnection{Uuid::create(), name, u"https://"_s + name.toLower() + u".example/login"_s, u"owner"_s,
                            now};
}

// Holds the four inputs of a Connections object. Default values stand for a signed-out user with
// nothing saved and Telegram still being checked.
struct World {
    ClientData crm;
    LiveHub::Sources sources;
    TelegramGroup::Phase phase;
    TelegramGroup::Links active;

    // Built anew on each call, so a change to a field shows in the next result, but an item
    // fetched earlier keeps its old values.
    QList<Connections::Item> items() const { return Connections{crm, sources, phase, active}.items(); }
    // Returns a copy, or an empty item when no row has that name; a missing row then shows up as a
    // failed text comparison.
    Connections::Item item(const QString& name) const
    {
        for (const Connections::Item& item : items())
            if (item.name == name)
                return item;
        return {};
    }
};

} // namespace

// QTest::addColumn() and QFETCH carry values through QVariant, so these types must be known to the
// meta type system. The macro has to stand outside any namespace and before the first use as a
// column.
Q_DECLARE_METATYPE(quorvane::CRMPhase)
Q_DECLARE_METATYPE(quorvane::ActivityBody)
Q_DECLARE_METATYPE(quorvane::TelegramGroup::Phase::Kind)
Q_DECLARE_METATYPE(quorvane::Tint)
Q_DECLARE_METATYPE(std::optional<QString>)

// The sidebar's sources, the glance rail's counts and the activity panel's body, without a window.
class GlanceRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Counts by the user's day. The first two calls are at 9:05 AM in Toronto, one with fractions
    // of a second. The fourth has no time at all, and the last one is 10:00 PM on 6 March there,
    // although its UTC date is the 7th.
    void todayCountsReadFullTimesInTheUsersZone()
    {
        CRMSnapshot::Calls calls(5);
        calls[0].created_at = u"2025-03-07T14:05:00Z"_s;
        calls[1].created_at = u"2025-03-07T14:05:00.250Z"_s;
        calls[2].created_at = u"2025-03-07"_s;           // a day alone has no time
        calls[4].created_at = u"2025-03-07T03:00:00Z"_s; // the evening before in Toronto
        QCOMPARE(glance::callsToday(calls, now, toronto), 2);

        // A cancelled booking counts here, while the detail rows leave it out, so the two numbers
        // can differ for the same day. The second start is 8 March in UTC, hence 2 in Toronto and
        // 1 in a UTC calendar.
        CRMSnapshot::Bookings bookings(2);
        bookings[0].starts_at = u"2025-03-07T16:00:00Z"_s;
        bookings[0].status = u"Cancelled"_s;
        bookings[1].starts_at = u"2025-03-08T04:30:00Z"_s; // 23:30 today in Toronto
        QCOMPARE(glance::bookingsToday(bookings, now, toronto), 2);
        QCOMPARE(glance::bookingsToday(bookings, now, UserCalendar{QTimeZone::utc(), QLocale()}), 1);
    }

    // The limit is 7 × 24 × 3600 = 604800 seconds, not seven calendar days, and is exclusive: at
    // exactly 604800 the lead is no longer new, one second less and it is. A day without a time or
    // a missing date doesn't count.
    void newLeadsAreYoungerThanSevenTimes24Hours()
    {
        const CRMSnapshot::Customers customers{lead(ago(604800)), lead(ago(604799)), lead(u"2025-03-07"_s),
                                               lead(std::nullopt)};
        QCOMPARE(glance::newLeads(customers, now), 1);
    }

    // Any prospect with a blocked text is left out, so of three the plain one remains. An empty
    // list gives 0.
    void readyCountLeavesOutHeldBackProspects()
    {
        Prospect held;
        held.blocked = u"Contacted 3 times this year"_s;
        QCOMPARE(glance::readyCount({}), 0);
        QCOMPARE(glance::readyCount({held, Prospect{}, held}), 1);
    }

    // An empty, blank or missing source counts as Website, which with "website" makes 4. Spaces,
    // tabs and no-break spaces are trimmed and case is evened out, so " referral\t" and "REFERRAL"
    // become one group. A line break is not trimmed: "\nYelp" stays a key of its own. The other
    // two Yelp leads drop out, one for being exactly 30 days old (2592000 seconds), one for having
    // no time.
    void sourcesGroupByTrimmedCapitalisedKey()
    {
        const QString recent = ago(60);
        const CRMSnapshot::Customers customers{
            lead(recent, u" referral\t"_s), lead(recent, u"REFERRAL"_s), lead(recent, u""_s),
            lead(recent, u" \u00a0"_s),     lead(recent, std::nullopt),  lead(recent, u"website"_s),
            lead(ago(2592000), u"Yelp"_s),  lead(recent, u"\nYelp"_s),   lead(u"2025-03-07"_s, u"Yelp"_s)};
        const QList<glance::SourceCount> sources = glance::sources(customers, now);
        QCOMPARE(sources, (QList<glance::SourceCount>{{u"Website"_s, 4}, {u"Referral"_s, 2}, {u"\nYelp"_s, 1}}));
    }

    // Size comes first, then the name: Flyer leads with 3, and the five sources with 1 each are
    // ordered by alphabet. Facebook, Google Ads and Radio fill the remaining places, so Walk In
    // and Yelp are cut whatever their place in the input.
    void sourcesKeepTheFourLargestInAStableOrder()
    {
        CRMSnapshot::Customers customers;
        const QStringList keys{u"Yelp"_s, u"Google Ads"_s, u"Walk In"_s, u"Facebook"_s, u"Radio"_s, u"Flyer"_s};
        // The last key, Flyer, gets three leads and the others one, so the largest group is the
        // last to be added.
        for (int index = 0; index < keys.size(); ++index)
            for (int count = 0; count < (index == 5 ? 3 : 1); ++count)
                customers << lead(ago(60), keys[index]);
        const QList<glance::SourceCount> sources = glance::sources(customers, now);
        QCOMPARE(sources, (QList<glance::SourceCount>{
                              {u"Flyer"_s, 3}, {u"Facebook"_s, 1}, {u"Google Ads"_s, 1}, {u"Radio"_s, 1}}));
        QVERIFY(glance::sources({lead(ago(2592001), u"Yelp"_s)}, now).isEmpty());
    }

    // The width is full × count / largest, but at least 4: 120 × 1 / 100 would be 1.2 and is
    // raised to 4, while 120 × 30 / 60 gives 60. A largest count of 0 also gives 4, with no
    // division by zero reaching the result.
    void barsShareTheLargestCount()
    {
        QCOMPARE(glance::barWidth(120, 100, 100), 120.0);
        QCOMPARE(glance::barWidth(120, 1, 100), 4.0);
        QCOMPARE(glance::barWidth(120, 0, 0), 4.0);
        QCOMPARE(glance::barWidth(120, 30, 60), 60.0);
    }

    // Loaded customers win over the phase, so a signed-out user with a list still reads "Synced".
    // Without a list, being signed in separates "Not loaded" from "Sign in".
    void shopHistoryLinePerPhase_data()
    {
        QTest::addColumn<CRMPhase>("phase");
        QTest::addColumn<bool>("customers");
        QTest::addColumn<QString>("value");
        QTest::addColumn<Tint>("dot");
        QTest::newRow("synced while signed out") << CRMPhase::signedOut << true << u"Synced"_s << Tint::Green;
        QTest::newRow("signed in, none") << CRMPhase::signedIn << false << u"Not loaded"_s << Tint::Orange;
        QTest::newRow("working, none") << CRMPhase::working << false << u"Sign in"_s << Tint::Orange;
        QTest::newRow("not deployed") << CRMPhase::notDeployed << false << u"Sign in"_s << Tint::Orange;
    }
    void shopHistoryLinePerPhase()
    {
        QFETCH(CRMPhase, phase);
        QFETCH(bool, customers);
        QFETCH(QString, value);
        QFETCH(Tint, dot);
        ClientData crm;
        crm.phase = phase;
        if (customers)
            crm.shopCustomers = {ShopCustomer{}};
        QCOMPARE(glance::shopHistory(crm), (glance::Line{u"ALLDATA"_s, value, dot}));
    }

    // A linked group without an active link still gives a line, with an empty label. When Telegram
    // is unavailable there is no line at all, whereas the sidebar keeps its row and says
    // "Unavailable".
    void telegramLineByPhase()
    {
        using glance::Line;
        QCOMPARE(glance::telegram({Kind::linked, {}}, {link(u"Bay Street Crew"_s)}),
                 (Line{u"Bay Street Crew"_s, u"Linked"_s, Tint::Green}));
        QCOMPARE(glance::telegram({Kind::linked, {}}, {}), (Line{QString(), u"Linked"_s, Tint::Green}));
        QCOMPARE(glance::telegram({Kind::pending, {}}, {}), (Line{u"Group waiting"_s, u"Approve"_s, Tint::Yellow}));
        QCOMPARE(glance::telegram({Kind::unknown, {}}, {}),
                 (Line{u"@QUORVANE_TEVO_BOT"_s, u"Checking…"_s, Tint::Secondary}));
        QCOMPARE(glance::telegram(TelegramGroup::Phase::unavailable(u"Telegram is down"_s), {}), std::nullopt);
    }

    // The four rows exist even with no data, in this order; saved sources are added after them.
    // The fifth value of an item is the page its row opens.
    void connectionsSignedOutListTheFourFixedRows()
    {
        World world;
        QList<Connections::Item> expected{
            {u"Google Ads"_s, u"megaphone.fill"_s, u"Not linked"_s, Tint::Orange, u"Lead Sources"_s,
             u"No Google Ads campaigns are linked in Quorvane yet"_s},
            {u"ALLDATA"_s, u"externaldrive.connected.to.line.below"_s, u"Sign in"_s, Tint::Secondary, u"Lead Sources"_s,
             u"Existing shop software"_s},
            {u"Website"_s, u"globe"_s, u"Sign in"_s, Tint::Secondary, u"Leads"_s, u"Website forms and bookings"_s},
            {u"Telegram"_s, u"paperplane.fill"_s, u"Checking"_s, Tint::Secondary, u"Settings"_s,
             u"@QUORVANE_TEVO_BOT"_s}};
        QCOMPARE(world.items(), expected);
    }

    void shopHistoryIssueWinsOverAnOlderList()
    {
        World world;
        world.crm.phase = CRMPhase::signedIn;
        world.crm.shopCustomers = QList<ShopCustomer>(812);
        // The help text is worked out against the real clock, so this time is taken from
        // Instant::now() and not from the fixed moment used elsewhere.
        world.crm.lastRefresh = Instant::fromReferenceSeconds(Instant::now().referenceSeconds() - 300);
        Connections::Item synced = world.item(u"ALLDATA"_s);
        QCOMPARE(synced.status, u"Synced"_s);
        QCOMPARE(synced.tint, Tint::Green);
        QCOMPARE(synced.help, u"812 existing customers · refreshed "_s + relative(world.crm.lastRefresh));

        // The list of 812 is still there, but an issue under this key takes over status, tint and
        // help. Its text is passed on unchanged, markup included, so whoever displays it has to
        // escape it.
        world.crm.issues.insert(u"Shop customers"_s, u"<b>timed out</b>"_s);
        const Connections::Item retrying = world.item(u"ALLDATA"_s);
        QCOMPARE(retrying.status, u"Retrying"_s);
        QCOMPARE(retrying.tint, Tint::Orange);
        QCOMPARE(retrying.help, u"<b>timed out</b>"_s);

        // With issue and list both gone, the signed-in phase decides again.
        world.crm.issues.clear();
        world.crm.shopCustomers.clear();
        QCOMPARE(world.item(u"ALLDATA"_s).status, u"Not loaded"_s);
    }

    // Status and tint follow different inputs: the phase decides whether the count is shown, the
    // total alone decides the colour. During a new login with 7 known leads the row therefore says
    // "Sign in" but stays green.
    void websiteCountsLeadsWithoutASingular_data()
    {
        QTest::addColumn<CRMPhase>("phase");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("status");
        QTest::addColumn<Tint>("tint");
        QTest::newRow("one") << CRMPhase::signedIn << qint64(1) << u"1 leads"_s << Tint::Green;
        QTest::newRow("none") << CRMPhase::signedIn << qint64(0) << u"0 leads"_s << Tint::Secondary;
        QTest::newRow("re-login") << CRMPhase::working << qint64(7) << u"Sign in"_s << Tint::Green;
    }
    void websiteCountsLeadsWithoutASingular()
    {
        QFETCH(CRMPhase, phase);
        QFETCH(qint64, total);
        QFETCH(QString, status);
        QFETCH(Tint, tint);
        World world;
        world.crm.phase = phase;
        world.crm.leadTotal = total;
        const Connections::Item website = world.item(u"Website"_s);
        QCOMPARE(website.status, status);
        QCOMPARE(website.tint, tint);
    }

    // The help text of a linked chat is its title, then a name for its type, then nothing if no
    // link is active. In the other phases it is the bot's name.
    void telegramRowByPhase_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("status");
        QTest::addColumn<Tint>("tint");
        QTest::addColumn<QString>("help");
        const QString bot = u"@QUORVANE_TEVO_BOT"_s;
        const std::optional<QString> none;
        QTest::newRow("checking") << Kind::checking << none << QString() << u"Checking"_s << Tint::Secondary << bot;
        QTest::newRow("titled") << Kind::linked << std::optional(u"Bay Street Crew"_s) << u"group"_s << u"Linked"_s
                                << Tint::Green << u"Bay Street Crew"_s;
        QTest::newRow("private") << Kind::linked << none << u"private"_s << u"Linked"_s << Tint::Green
                                 << u"Private chat"_s;
        QTest::newRow("untitled group") << Kind::linked << none << u"group"_s << u"Linked"_s << Tint::Green
                                        << u"Telegram group"_s;
        QTest::newRow("no active link") << Kind::linked << none << QString() << u"Linked"_s << Tint::Green << QString();
        QTest::newRow("pending") << Kind::pending << none << QString() << u"Approve"_s << Tint::Yellow << bot;
        QTest::newRow("not linked") << Kind::notLinked << none << QString() << u"Not linked"_s << Tint::Secondary
                                    << bot;
        QTest::newRow("unavailable") << Kind::unavailable << none << QString() << u"Unavailable"_s << Tint::Orange
                                     << bot;
    }
    void telegramRowByPhase()
    {
        QFETCH(Kind, kind);
        QFETCH(std::optional<QString>, title);
        QFETCH(QString, type);
        QFETCH(QString, status);
        QFETCH(Tint, tint);
        QFETCH(QString, help);
        World world;
        // Every row carries a reason text, yet none expects it: even when unavailable, the help
        // stays the bot's name.
        world.phase = {kind, u"Telegram is down"_s};
        // An empty type stands for no active link at all, which differs from a link without a
        // title.
        if (!type.isEmpty())
            world.active = {link(title, type)};
        const Connections::Item telegram = world.item(u"Telegram"_s);
        QCOMPARE(telegram.status, status);
        QCOMPARE(telegram.tint, tint);
        QCOMPARE(telegram.help, help);
    }

    // Four fixed rows and two saved ones make 6. The sources keep their saved order, so the third,
    // Shopware, is the one left out.
    void onlyTwoSavedSourcesFollowTelegram()
    {
        World world;
        world.sources = {saved(u"Mitchell"_s), saved(u"Tekmetric"_s), saved(u"Shopware"_s)};
        const QList<Connections::Item> items = world.items();
        QCOMPARE(items.size(), 6);
        QCOMPARE(items[3].name, u"Telegram"_s);
        QCOMPARE(items[4], (Connections::Item{u"Mitchell"_s, u"link"_s, u"Saved"_s, Tint::Teal, u"Lead Sources"_s,
                                              u"https://mitchell.example/login"_s}));
        QCOMPARE(items[5].name, u"Tekmetric"_s);
    }

    // The phase is tested first: unless signed in, the body is "nothing yet" even if events exist.
    // After that, events win over a missing first refresh, and only an empty feed depends on
    // whether a refresh has happened.
    void activityBodyByPhaseFeedAndRefresh_data()
    {
        QTest::addColumn<CRMPhase>("phase");
        QTest::addColumn<bool>("feedEmpty");
        QTest::addColumn<bool>("refreshed");
        QTest::addColumn<ActivityBody>("body");
        QTest::newRow("signed out with events") << CRMPhase::signedOut << false << true << ActivityBody::nothingYet;
        QTest::newRow("signing in") << CRMPhase::working << true << false << ActivityBody::nothingYet;
        QTest::newRow("not deployed") << CRMPhase::notDeployed << true << true << ActivityBody::nothingYet;
        QTest::newRow("before the first refresh") << CRMPhase::signedIn << true << false << ActivityBody::loading;
        QTest::newRow("quiet") << CRMPhase::signedIn << true << true << ActivityBody::allQuiet;
        QTest::newRow("events") << CRMPhase::signedIn << false << false << ActivityBody::events;
    }
    void activityBodyByPhaseFeedAndRefresh()
    {
        QFETCH(CRMPhase, phase);
        QFETCH(bool, feedEmpty);
        QFETCH(bool, refreshed);
        QFETCH(ActivityBody, body);
        // Only the presence of a refresh time varies between the rows; the time itself is the
        // fixed moment.
        const std::optional<Instant> last = refreshed ? std::optional(now) : std::nullopt;
        QCOMPARE(activityBody(phase, feedEmpty, last), body);
    }
};

QUORVANE_TEST_MAIN(GlanceRulesTest)
#include "tst_glancerules.moc"

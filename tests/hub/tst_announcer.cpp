/*
 * Checks how the client's lists become announcements, in two halves. LiveHub::announceItems
 * derives items from ClientData, and Announcer::plan takes items with the kept AnnouncedState and
 * returns posts plus the state for the next plan. The plan tests pass hand-made items and a fixed
 * moment, while the tests of derived items must first put a ManualClock in place, because the
 * derivation reads the current time. Posts are compared as flat lines of text, so wording, link,
 * covered ids and order are checked together. One booking test runs both halves in a row.
 */
#include "hub/Announcer.h"
#include "hub/ClientData.h"
#include "hub/Derived.h"
#include "hub/LiveHub.h"
#include "support/TestMain.h"

using namespace quorvane;
using namespace Qt::StringLiterals;
using Kind = AnnounceItem::Kind;
using Kinds = QSet<Kind>;

// These let the types travel as columns of the test tables, through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(QList<AnnounceItem>)
Q_DECLARE_METATYPE(AnnouncedState)
Q_DECLARE_METATYPE(Kinds)

namespace {

// The items as a derivation makes them, its callers named from the same lists.
QList<AnnounceItem> announced(const ClientData& crm)
{
    // Reads the clock, not the constant of the same name below, so a caller has to hold a
    // ManualClock for its expected texts to match. bookingItems relies on this to move the
    // derivation into January.
    const Instant now = Instant::now();
    return LiveHub::announceItems(crm, Derived::named(crm).callers, now);
}

// 2026-12-15 10:00 in Toronto.
const Instant now = Instant::fromDateTime(QDateTime(QDate(2026, 12, 15), QTime(15, 0), QTimeZone::utc()));
// Passed as the loaded kinds, it stands for a refresh in which no source failed.
const Kinds everyKind{Kind::call, Kind::lead, Kind::booking};

// Puts n into every text, so an expected post shows which item it came from: item(Kind::lead, 2,
// 60) has the id "lead-2", the headline "Head 2", the link "lead:2" and a date 60 seconds before
// now. A larger age is an older item.
AnnounceItem item(Kind kind, int n, double age)
{
    const QString raw = AnnounceItem::text(kind);
    const QString id = QString::number(n);
    return {raw + u'-' + id,
            kind,
            now.advanced(-age),
            QStringLiteral("Head ") + id,
            QStringLiteral("Detail ") + id,
            QStringLiteral("Brief ") + id,
            raw + u':' + id};
}

// Numbers run from newest to oldest: with the default spacing, items 1, 2 and 3 are 30, 60 and 90
// seconds old. Summaries list briefs in this order, while the covered ids come out reversed.
QList<AnnounceItem> several(Kind kind, int count, double spacing = 30)
{
    QList<AnnounceItem> items;
    for (int n = 1; n <= count; ++n)
        items.append(item(kind, n, n * spacing)); // item 1 is the newest
    return items;
}

// The default last plan, 60 seconds ago, lies well within the 600 second away time the tests pass,
// so summaries say "in the last few minutes". Passing std::nullopt leaves lastRun unset, as if no
// plan had ever run.
AnnouncedState seededState(const QList<QString>& kinds, std::optional<double> lastRunAge = 60)
{
    AnnouncedState state;
    state.seeded = !kinds.isEmpty();
    state.seededKinds = kinds;
    if (lastRunAge)
        state.lastRun = now.advanced(-*lastRunAge);
    return state;
}

// Seeded, from before the seeded kinds were kept.
AnnouncedState legacyState()
{
    // An empty list leaves seeded false, so the flag is set by hand: seeded with no kinds named is
    // what marks the older form of the state.
    AnnouncedState state = seededState({});
    state.seeded = true;
    return state;
}

// A post as the owner reads it, with what it links to and covers.
QString shown(const Announcement& post)
{
    // A post without a link prints "(none)", which keeps it apart from a post whose link is an
    // empty text.
    return post.kind + u'|' + post.text + u'|' + post.link.value_or(QStringLiteral("(none)")) + u'|'
           + post.itemIDs.join(u',');
}

QStringList shown(const QList<Announcement>& posts)
{
    QStringList lines;
    for (const Announcement& post : posts)
        lines.append(shown(post));
    return lines;
}

// Writes the moment as the lists carry it, in UTC with milliseconds: now becomes
// "2026-12-15T15:00:00.000Z".
QString stamp(Instant moment) { return moment.toDateTime().toUTC().toString(Qt::ISODateWithMs); }

// Leaves the other fields at their defaults, which bookingItem uses to check the fallback wording.
CRMBooking booking(const QString& id, Instant start)
{
    CRMBooking made;
    made.id = id;
    made.starts_at = stamp(start);
    return made;
}

// Keeps the order of the items, so a comparison checks their order as well as which ones were
// made.
QStringList ids(const QList<AnnounceItem>& items)
{
    QStringList list;
    for (const AnnounceItem& made : items)
        list.append(made.id);
    return list;
}

// The end shared by the summaries of three leads: briefs newest first, then the link to the page,
// then the covered ids oldest first.
const QString threeLeadsLine = QStringLiteral("\n• Brief 1\n• Brief 2\n• Brief 3|page:Leads|lead-3,lead-2,lead-1");

} // namespace

// Qt Test runs each private slot as a test, and one with a partner ending in _data once per row of
// that table. A renamed slot needs its partner renamed too, or it runs without its rows.
class TestAnnouncer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row is planned with a limit of 2 single posts and an away time of 600 seconds. The ages
    // in the rows sit on or just beyond such limits, so changing either number in plans() changes
    // what the rows mean.
    void plans_data()
    {
        QTest::addColumn<QList<AnnounceItem>>("items");
        QTest::addColumn<AnnouncedState>("state");
        QTest::addColumn<Kinds>("loaded");
        QTest::addColumn<QStringList>("posts");

        const AnnouncedState leadsSeeded = seededState({QStringLiteral("lead")});
        QTest::newRow("two new leads are two posts, oldest first")
            << several(Kind::lead, 2) << leadsSeeded << everyKind
            << QStringList{u"lead|Head 2\nDetail 2|lead:2|lead-2"_s, u"lead|Head 1\nDetail 1|lead:1|lead-1"_s};
        QTest::newRow("three new leads are one summary")
            << several(Kind::lead, 3) << leadsSeeded << everyKind
            << QStringList{u"lead-summary|3 new leads in the last few minutes:"_s + threeLeadsLine};

        // Counts down because a summary covers its ids oldest first, and call-7 is the oldest.
        QStringList sevenIDs;
        for (int n = 7; n >= 1; --n)
            sevenIDs.append(QStringLiteral("call-") + QString::number(n));
        // A last plan exactly 600 seconds ago still counts as within the away time. The summary
        // names the four newest calls and counts the rest, 7 - 4 = 3, yet its ids cover all seven,
        // so none of them is posted again later.
        QTest::newRow("seven calls within the away time")
            << several(Kind::call, 7) << seededState({QStringLiteral("call")}, 600) << everyKind
            << QStringList{u"call-summary|7 new calls in the last few minutes:\n• Brief 1\n• Brief 2\n• Brief 3\n"
                           "• Brief 4\n• and 3 more|page:Calls|"_s
                           + sevenIDs.join(u',')};
        QTest::newRow("the last plan just beyond the away time")
            << several(Kind::lead, 3) << seededState({QStringLiteral("lead")}, 600.5) << everyKind
            << QStringList{u"lead-summary|3 new leads since you were away:"_s + threeLeadsLine};
        QTest::newRow("no last plan is away")
            << several(Kind::lead, 3) << seededState({QStringLiteral("lead")}, std::nullopt) << everyKind
            << QStringList{u"lead-summary|3 new leads since you were away:"_s + threeLeadsLine};
        // A state that was never seeded still announces recent items: these leads are at most 90
        // seconds old. The rows below show how age limits a first sight.
        QTest::newRow("a first sight is always away")
            << several(Kind::lead, 3) << AnnouncedState() << everyKind
            << QStringList{u"lead-summary|3 new leads since you were away:"_s + threeLeadsLine};

        // Three days is too old for a first sight but within the week allowed once leads are
        // seeded, so the same item gives a post in one row and none in the other.
        const QList<AnnounceItem> oldLead{item(Kind::lead, 1, 3 * 86400)};
        QTest::newRow("a 3-day-old lead once leads are seeded")
            << oldLead << leadsSeeded << everyKind << QStringList{u"lead|Head 1\nDetail 1|lead:1|lead-1"_s};
        QTest::newRow("a 3-day-old lead at first sight") << oldLead << AnnouncedState() << everyKind << QStringList();
        // Half a second past seven days, 7 * 86400 = 604800.
        QTest::newRow("a lead older than a week")
            << QList<AnnounceItem>{item(Kind::lead, 1, 604800.5)} << leadsSeeded << everyKind << QStringList();
        // The limit includes its last second: the call aged 86400 seconds is posted, the one aged
        // 86401 is not.
        QTest::newRow("a call of the last day at first sight")
            << QList<AnnounceItem>{item(Kind::call, 1, 86400), item(Kind::call, 2, 86401)} << AnnouncedState()
            << everyKind << QStringList{u"call|Head 1\nDetail 1|call:1|call-1"_s};

        // Far beyond the week that limits leads. A booking's date is its start, not when it was
        // made, so age says nothing about whether it is news.
        const QList<AnnounceItem> oldBooking{item(Kind::booking, 1, 30 * 86400)};
        QTest::newRow("bookings are absorbed at first sight")
            << oldBooking << AnnouncedState() << everyKind << QStringList();
        QTest::newRow("a seeded booking is news whatever its date")
            << oldBooking << seededState({QStringLiteral("booking")}) << everyKind
            << QStringList{u"booking|Head 1\nDetail 1|booking:1|booking-1"_s};
        // The call is three days old, which a first sight would drop, so its post shows that calls
        // count as seeded. It comes before the booking although that is dated 27 days earlier:
        // oldest first holds within a kind, not across kinds.
        QTest::newRow("a state from before kinds were kept counts every kind as seeded")
            << QList<AnnounceItem>{item(Kind::call, 1, 3 * 86400), oldBooking.first()} << legacyState() << everyKind
            << QStringList{u"call|Head 1\nDetail 1|call:1|call-1"_s, u"booking|Head 1\nDetail 1|booking:1|booking-1"_s};
        QTest::newRow("a kind whose source failed is left out")
            << several(Kind::lead, 1) + several(Kind::call, 1)
            << seededState({QStringLiteral("call"), QStringLiteral("lead")}) << Kinds{Kind::lead}
            << QStringList{u"lead|Head 1\nDetail 1|lead:1|lead-1"_s};
        // The items go in with id 2 first, so the expected order can't come from the input order.
        QTest::newRow("equal dates in id order")
            << QList<AnnounceItem>{item(Kind::lead, 2, 60), item(Kind::lead, 1, 60)} << leadsSeeded << everyKind
            << QStringList{u"lead|Head 1\nDetail 1|lead:1|lead-1"_s, u"lead|Head 2\nDetail 2|lead:2|lead-2"_s};
    }
    void plans()
    {
        QFETCH(QList<AnnounceItem>, items);
        QFETCH(AnnouncedState, state);
        QFETCH(Kinds, loaded);
        QFETCH(QStringList, posts);
        // The 2 is the most items of a kind that get posts of their own; a third turns them into
        // one summary. The 600 is the away time in seconds.
        QCOMPARE(shown(Announcer::plan(items, state, now, loaded, 2, 600).posts), posts);
    }

    // Follows three kinds through one plan: lead is seeded and loaded, booking is loaded for the
    // first time, and call did not load.
    void stateAfterAPlan()
    {
        AnnouncedState state = seededState({QStringLiteral("lead")});
        state.seen = {QStringLiteral("lead-9")};
        state.briefingDay = QStringLiteral("2026-12-14");
        const QList<AnnounceItem> items{item(Kind::lead, 2, 60), item(Kind::booking, 1, 60), item(Kind::call, 3, 60)};

        const Announcer::Plan plan = Announcer::plan(items, state, now, {Kind::lead, Kind::booking}, 2, 600);
        // lead-9 stays although no item carries it any more, and booking-1 is recorded although a
        // first sight posts no booking. call-3 is absent because its source did not load;
        // recording it would silence it once calls load again.
        QCOMPARE(plan.state.seen.sorted(), (QList<QString>{u"booking-1"_s, u"lead-2"_s, u"lead-9"_s}));
        // Booking joins the seeded kinds after its first load. Call must not, or its next load
        // would skip the first-sight rules.
        QCOMPARE(plan.state.seededKinds, (QList<QString>{u"booking"_s, u"lead"_s}));
        QVERIFY(plan.state.seeded);
        QCOMPARE(plan.state.briefingDay, state.briefingDay);
        QCOMPARE(plan.state.lastRun, std::optional<Instant>(now));

        // The same lists again: everything is known.
        const Announcer::Plan again = Announcer::plan(items, plan.state, now.advanced(60), {Kind::lead, Kind::booking},
                                                      2, 600);
        QVERIFY(again.posts.isEmpty());
    }

    // Once the set outgrows its cap, it shrinks to the ids the current items carry. Here 5001
    // known ids and one new one come down to lead-1 and lead-2. Below the cap older ids stay, as
    // lead-9 does in stateAfterAPlan.
    void theSeenListIsCapped()
    {
        AnnouncedState state = seededState({QStringLiteral("lead")});
        for (int n = 0; n < 5000; ++n)
            state.seen.insert(QStringLiteral("lead-old-") + QString::number(n));
        state.seen.insert(QStringLiteral("lead-2"));
        QList<AnnounceItem> items{item(Kind::lead, 1, 60), item(Kind::lead, 2, 120)};

        const Announcer::Plan plan = Announcer::plan(items, state, now, everyKind, 2, 600);
        QCOMPARE(shown(plan.posts), QStringList{u"lead|Head 1\nDetail 1|lead:1|lead-1"_s});
        QCOMPARE(plan.state.seen.sorted(), (QList<QString>{u"lead-1"_s, u"lead-2"_s}));

        // A record forgotten by the cap that comes back within its window is news again.
        AnnounceItem back = item(Kind::lead, 7, 300);
        // Only the id changes; the texts and the link still come from 7. This id was among the
        // 5000 that the first plan dropped.
        back.id = QStringLiteral("lead-old-7");
        items.append(back);
        QCOMPARE(shown(Announcer::plan(items, plan.state, now, everyKind, 2, 600).posts),
                 QStringList{u"lead|Head 7\nDetail 7|lead:7|lead-old-7"_s});
    }

    // The booking is looked at before the status. Statuses match in any case, voicemail even as
    // part of a longer word, and a completed or absent status reads as answered.
    void callOutcomes_data()
    {
        QTest::addColumn<std::optional<QString>>("status");
        QTest::addColumn<bool>("booked");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("a booking wins over missed")
            << std::optional<QString>(u"missed"_s) << true << u"booked an appointment"_s;
        QTest::newRow("no-answer") << std::optional<QString>(u"no-answer"_s) << false << u"missed"_s;
        QTest::newRow("Cancelled in capitals") << std::optional<QString>(u"CANCELLED"_s) << false << u"missed"_s;
        QTest::newRow("voicemail inside a status")
            << std::optional<QString>(u"went-to-Voicemail"_s) << false << u"left a voicemail"_s;
        QTest::newRow("in-progress in any case")
            << std::optional<QString>(u"In-Progress"_s) << false << u"on the line now"_s;
        QTest::newRow("ringing") << std::optional<QString>(u"ringing"_s) << false << u"on the line now"_s;
        QTest::newRow("completed") << std::optional<QString>(u"completed"_s) << false << u"answered by Tevo"_s;
        QTest::newRow("no status") << std::optional<QString>() << false << u"answered by Tevo"_s;
    }
    void callOutcomes()
    {
        QFETCH(std::optional<QString>, status);
        QFETCH(bool, booked);
        QFETCH(QString, outcome);
        CRMCall call;
        call.status = status;
        if (booked)
            call.booking_id = QStringLiteral("B1");
        QCOMPARE(LiveHub::callOutcome(call), outcome);
    }

    void callItems()
    {
        // Must be in place before announced() runs, which takes the current time from it.
        test::ManualClock clock(test::ManualClock::at(now.toDateTime()));
        ClientData crm;
        CRMCall call;
        call.id = QStringLiteral("C1");
        call.created_at = stamp(now.advanced(-3600));
        call.duration_seconds = Loose(u"125"_s);
        call.transcript_available = true;
        call.recording_id = QStringLiteral("R1");
        call.consent = Loose(u"declined"_s);
        call.destination = QStringLiteral("4165550199");
        CRMCall yesterday = call;
        yesterday.id = QStringLiteral("C2");
        yesterday.created_at = stamp(now.advanced(-86400));
        // With a length of zero and the optional fields unset, the detail loses those parts
        // altogether instead of showing blanks.
        yesterday.duration_seconds = Loose(u"0"_s);
        yesterday.transcript_available.reset();
        yesterday.recording_id.reset();
        yesterday.consent.reset();
        // Both copies keep the id C1, so if the outgoing call or the one with an unreadable date
        // were let through, the list of ids would show C1 again.
        CRMCall placed = call;
        placed.source = QStringLiteral("crm_outbound");
        CRMCall unreadable = call;
        unreadable.created_at = QStringLiteral("yesterday");
        crm.calls = {call, yesterday, placed, unreadable};

        const QList<AnnounceItem> items = announced(crm);
        QCOMPARE(ids(items), (QStringList{u"call-C1"_s, u"call-C2"_s}));
        QCOMPARE(items[0].headline, u"New call · (416) 555-0199"_s);
        // 125 seconds read as 2:05. The time is in the machine's own zone, UTC in the tests: an
        // hour before 15:00 is 2:00 PM, not 9:00 AM as in Toronto. A call from another day shows
        // its date as well, as C2 does.
        QCOMPARE(items[0].detail, u"Answered by Tevo · 2:00 PM · 2:05 · transcript ready · recording · not recorded"_s);
        QCOMPARE(items[0].brief, u"(416) 555-0199 · answered by Tevo · 2:00 PM"_s);
        QCOMPARE(items[0].link, u"call:C1"_s);
        QCOMPARE(items[0].date, now.advanced(-3600));
        QCOMPARE(items[1].detail, u"Answered by Tevo · Dec 14, 2026, 3:00 PM"_s);
    }

    void leadMessages_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail");
        // The wording for a lead with neither source nor service, since leadMessages() sets
        // neither.
        const QString from = QStringLiteral("From your website · wants a quote");
        const QString whole = QString(140, u'a');
        // White space around the message is trimmed before counting, so it neither uses up the 140
        // characters nor appears in the quote. One character more and the text is cut to 137 with
        // an ellipsis.
        QTest::newRow("140 characters stay whole") << u"\n  "_s + whole + u" \n"_s << from + u"\n“"_s + whole + u"”"_s;
        QTest::newRow("141 characters are cut") << QString(141, u'b') << from + u"\n“"_s + QString(137, u'b') + u"…”"_s;
        // Each e with its combining accent is two UTF-16 units, so the message has 141 characters
        // in 282 units. Counting units would cut after 137 of them, in the middle of the text and
        // between a letter and its accent.
        QTest::newRow("characters, not code units")
            << QString(141, u'e').replace(u'e', u"e\u0301"_s)
            << from + u"\n“"_s + QString(137, u'e').replace(u'e', u"e\u0301"_s) + u"…”"_s;
        QTest::newRow("white space only") << u" \n\t"_s << from;
    }
    void leadMessages()
    {
        QFETCH(QString, message);
        QFETCH(QString, detail);
        test::ManualClock clock(test::ManualClock::at(now.toDateTime()));
        CRMCustomer lead;
        lead.id = QStringLiteral("L1");
        lead.created_at = stamp(now);
        lead.message = message;
        ClientData crm;
        crm.customers = {lead};
        // value(0) gives a default item when nothing was derived, so the comparison fails instead
        // of reading past the end of an empty list.
        QCOMPARE(announced(crm).value(0).detail, detail);
    }

    void leadItem()
    {
        test::ManualClock clock(test::ManualClock::at(now.toDateTime()));
        CRMCustomer lead;
        lead.id = QStringLiteral("L1");
        lead.name = QStringLiteral("Dana Reyes");
        lead.service = QStringLiteral("Brake inspection");
        lead.source = QStringLiteral("Google Ads");
        lead.created_at = stamp(now);
        lead.opt_out = true;
        lead.message = QStringLiteral("Squeaks when I stop");
        ClientData crm;
        crm.customers = {lead};
        const AnnounceItem made = announced(crm).value(0);
        QCOMPARE(made.headline, u"New lead · Dana Reyes"_s);
        QCOMPARE(made.detail,
                 u"From Google Ads · wants Brake inspection\n“Squeaks when I stop”\nOpted out of messages."_s);
        QCOMPARE(made.brief, u"Dana Reyes · wants Brake inspection"_s);
        QCOMPARE(made.link, u"lead:L1"_s);
    }

    // A booking becomes an item when it starts in the current Toronto month and not much more than
    // a day ago; B2 and B3 lie on either side of that second limit.
    void bookingItems_data()
    {
        QTest::addColumn<Instant>("at");
        QTest::addColumn<QStringList>("items");
        // B1 starts 2027-01-10 in Toronto; B2 started 25 hours before 12-15 10:00; B3 23 hours before.
        QTest::newRow("this month") << now << QStringList{u"booking-B3"_s};
        // 2026-12-31 23:30 in Toronto, already January in UTC, the test's own zone.
        QTest::newRow("the last evening of December")
            << Instant::fromDateTime(QDateTime(QDate(2027, 1, 1), QTime(4, 30), QTimeZone::utc())) << QStringList();
        // 05:30 UTC is 00:30 in Toronto, an hour after the row above. B1 appears only now, which
        // shows that the month turns at Toronto's midnight, not at that of UTC.
        QTest::newRow("the first day of January in Toronto")
            << Instant::fromDateTime(QDateTime(QDate(2027, 1, 1), QTime(5, 30), QTimeZone::utc()))
            << QStringList{u"booking-B1"_s};
    }
    void bookingItems()
    {
        QFETCH(Instant, at);
        QFETCH(QStringList, items);
        test::ManualClock clock(test::ManualClock::at(at.toDateTime()));
        ClientData crm;
        crm.bookings = {
            booking(u"B1"_s, Instant::fromDateTime(QDateTime(QDate(2027, 1, 10), QTime(14, 30), QTimeZone::utc()))),
            booking(u"B2"_s, now.advanced(-25 * 3600)), booking(u"B3"_s, now.advanced(-23 * 3600))};
        QCOMPARE(ids(announced(crm)), items);
    }

    void bookingItem()
    {
        test::ManualClock clock(test::ManualClock::at(now.toDateTime()));
        // 5.5 hours after 15:00 UTC, hence 8:30 PM in the texts.
        CRMBooking made = booking(u"B1"_s, now.advanced(5.5 * 3600));
        made.status = QStringLiteral("CONFIRMED by phone");
        made.service = QString();
        ClientData crm;
        crm.bookings = {made, booking(u"B2"_s, now)};
        const QList<AnnounceItem> items = announced(crm);
        QCOMPARE(items.value(0).headline, u"New booking · Customer"_s);
        QCOMPARE(items.value(0).detail, u" · Tue, Dec 15, 8:30 PM · Confirmed By Phone"_s);
        QCOMPARE(items.value(0).brief, u"Customer ·  · Tue, Dec 15, 8:30 PM"_s);
        // B2 has neither service nor status set and gets the fallback words for both.
        QCOMPARE(items.value(1).detail, u"Appointment · Tue, Dec 15, 3:00 PM · Requested"_s);

        // Planned once bookings are seeded, as the pass does: by start, the earlier first.
        const Announcer::Plan plan = Announcer::plan(items, seededState({u"booking"_s}), now, everyKind, 2, 600);
        // Two items stay within the limit of 2, so each has its own post. B1 comes first in the
        // list but starts later, so B2 is posted before it.
        QCOMPARE(plan.posts.size(), 2);
        QCOMPARE(plan.posts[0].link, std::optional<QString>(u"booking:B2"_s));
        QCOMPARE(plan.posts[1].text, u"New booking · Customer\n · Tue, Dec 15, 8:30 PM · Confirmed By Phone"_s);
    }
};

// The class carries Q_OBJECT inside a source file, so the moc output has to be included here,
// after the class it refers to.
QUORVANE_TEST_MAIN(TestAnnouncer)
#include "tst_announcer.moc"

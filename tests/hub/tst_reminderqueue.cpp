/*
 * Feeds hand-made prospects and queued reminders to the functions of ReminderQueue and compares
 * the results with literal expectations. plan splits prospects into drafts and skips with a
 * reason, message writes the text of one reminder, declinedItem extracts the refused work from a
 * prospect's reasons, and enqueue turns drafts into waiting items behind an existing queue. Three
 * of the four tests run from data tables, and enqueue is a single scenario. The tests share no
 * state, only the builder functions at the top.
 */
#include "hub/ReminderQueue.h"
#include "support/TestMain.h"

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

// The id is set on both the prospect and its customer, so a queue item with the same customerId
// refers to this prospect. A filled blocked text is what plan reports as the skip reason. Vehicle,
// service and score are fixed, and the expected messages below quote the vehicle and service word
// for word, so changing them here breaks those rows.
Prospect prospect(const QString& id, const QString& name, QList<QString> reasons = {},
                  std::optional<QString> blocked = {}, bool optOut = false)
{
    Prospect p;
    p.id = id;
    ShopCustomer customer;
    customer.id = id;
    customer.name = name;
    if (optOut)
        customer.opt_out = true;
    p.customer = std::make_shared<const ShopCustomer>(std::move(customer));
    p.vehicle = u"2014 Hatch LX"_s;
    p.score = 60;
    p.reasons = std::move(reasons);
    p.service = u"Oil change (5w-30)"_s;
    p.blocked = std::move(blocked);
    return p;
}

// The status decides whether plan and enqueue treat the customer as already queued: the default
// counts as waiting, while an item with "Sent" does not stand in the way of a new reminder.
ReminderItem queued(const QString& customerId, const QString& status = ReminderQueue::waitingStatus())
{
    ReminderItem item;
    item.id = Uuid::create();
    item.customerId = customerId;
    item.name = u"Someone"_s;
    item.templateName = u"Service reminder"_s;
    item.message = u"Hi"_s;
    item.created = Instant::fromUnixSeconds(1767225600);
    item.status = status;
    return item;
}

// "id name: reason" per skip, "id" per draft.
QStringList skipsOf(const ReminderQueue::Plan& plan)
{
    // Keeps the order of the plan, so comparing the lists also checks that skips come out in the
    // order in which the prospects went in.
    QStringList out;
    for (const ReminderSkip& skip : plan.skipped)
        out.append(skip.customerId + u' ' + skip.name + u": "_s + skip.reason);
    return out;
}

QStringList draftsOf(const ReminderQueue::Plan& plan)
{
    QStringList out;
    for (const ReminderDraft& draft : plan.drafts)
        out.append(draft.id);
    return out;
}

} // namespace

// QTest columns and QFETCH carry values through QVariant, which needs these types known to the
// meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Prospect)
Q_DECLARE_METATYPE(ReminderTemplate)

class ReminderQueueTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plan_data()
    {
        QTest::addColumn<QList<Prospect>>("prospects");
        QTest::addColumn<ReminderTemplate>("kind");
        QTest::addColumn<QStringList>("drafts");
        QTest::addColumn<QStringList>("skips");

        const QString limit = u"Contact limit reached (3 of 3 this year)"_s;
        // Ann has two grounds for a skip and Bo below has two as well, since plan() queues him as
        // waiting. Only the stronger one is reported: opt-out beats a block, and a block beats an
        // item already in the queue.
        const Prospect optedOutAndBlocked = prospect(u"a"_s, u"Ann"_s, {}, limit, true);
        const Prospect blockedAndWaiting = prospect(u"b"_s, u"Bo"_s, {}, limit);
        const Prospect waiting = prospect(u"c"_s, u"Cy"_s);
        // Neither reason counts as declined work: one is about a due service, and the other starts
        // with a small "d", which the prefix match refuses.
        const Prospect noWork = prospect(u"d"_s, u"Di"_s, {u"Oil change due today"_s, u"declined pads"_s});
        // Ed does have an item in the queue of plan(), but it is marked Sent, so he still gets a
        // draft.
        const Prospect otherStatus = prospect(u"e"_s, u"Ed"_s, {u"Recommended coolant flush in Mar"_s});

        QTest::newRow("skip precedence, declined template")
            << QList<Prospect>{optedOutAndBlocked, blockedAndWaiting, waiting, noWork, otherStatus}
            << ReminderTemplate::declined << QStringList{u"e"_s}
            << QStringList{u"a Ann: Opted out"_s, u"b Bo: "_s + limit, u"c Cy: Already waiting in the reminder queue"_s,
                           u"d Di: No declined or recommended work on file"_s};
        // Di, skipped under the declined template for want of work, gets a draft here. The waiting
        // check on Cy holds for this template too.
        QTest::newRow("other templates need no declined work")
            << QList<Prospect>{noWork, waiting} << ReminderTemplate::winter << QStringList{u"d"_s}
            << QStringList{u"c Cy: Already waiting in the reminder queue"_s};
        // Repeats are dropped from both lists: four prospects in, one draft and one skip out.
        QTest::newRow("the same prospect twice")
            << QList<Prospect>{otherStatus, optedOutAndBlocked, otherStatus, optedOutAndBlocked}
            << ReminderTemplate::service << QStringList{u"e"_s} << QStringList{u"a Ann: Opted out"_s};
        QTest::newRow("nothing chosen") << QList<Prospect>{} << ReminderTemplate::service << QStringList()
                                        << QStringList();
    }

    void plan()
    {
        QFETCH(QList<Prospect>, prospects);
        QFETCH(ReminderTemplate, kind);
        // Every row of the table meets this same queue, so the ids b, c and e in plan_data have
        // their meaning from here.
        const QList<ReminderItem> queue{queued(u"b"_s), queued(u"c"_s), queued(u"e"_s, u"Sent"_s)};

        const ReminderQueue::Plan plan = ReminderQueue::plan(prospects, kind, queue, u"Maple Auto"_s,
                                                             u"416-555-0101"_s);
        QTEST(draftsOf(plan), "drafts");
        QTEST(skipsOf(plan), "skips");
        // Runs only after the id comparison above has passed, because a failing QTEST leaves the
        // function. That makes it sound to use the result of find_if without checking for the end:
        // each draft id is then one of the prospects.
        for (const ReminderDraft& draft : plan.drafts) {
            const auto chosen = std::find_if(prospects.cbegin(), prospects.cend(),
                                             [&draft](const Prospect& p) { return p.id == draft.id; });
            QCOMPARE(draft, (ReminderDraft{chosen->id, chosen->customer->name, chosen->score,
                                           ReminderQueue::message(kind, *chosen, u"Maple Auto"_s, u"416-555-0101"_s)}));
        }
    }

    void message_data()
    {
        QTest::addColumn<ReminderTemplate>("kind");
        QTest::addColumn<Prospect>("prospect");
        QTest::addColumn<QString>("shop");
        QTest::addColumn<QString>("expected");

        // Pins three substitutions: only the first name is used, a missing shop name becomes "your
        // auto shop", and the service "Oil change (5w-30)" starts with a small letter inside the
        // sentence.
        Prospect plain = prospect(u"p"_s, u"Pat Doe"_s);
        QTest::newRow("service, no shop name")
            << ReminderTemplate::service << plain << QString()
            << u"Hi Pat, this is your auto shop. Our records show your 2014 Hatch LX is due for oil change (5w-30). "
               "Would you like us to book a time this week? Call or text 416-555-0101 to pick a slot. Reply STOP to opt out."_s;
        // Without a vehicle the text falls back to "your vehicle". The winter text names fixed
        // work, not the prospect's service.
        Prospect noVehicle = plain;
        noVehicle.vehicle.clear();
        QTest::newRow("winter, no vehicle")
            << ReminderTemplate::winter << noVehicle << u"Maple Auto"_s
            << u"Hi Pat, this is Maple Auto. Winter is here. Let's get your vehicle ready: winter tire changeover plus a "
               "quick battery and coolant check. Call or text 416-555-0101 to book. Reply STOP to opt out."_s;
        // Leading and doubled spaces do not yield an empty first name. The work comes from the
        // second reason, with "Declined" and "in Feb" cut off.
        QTest::newRow("declined, name after spaces")
            << ReminderTemplate::declined
            << prospect(u"p"_s, u"   Pat  Doe"_s, {u"Oil change due today"_s, u"Declined front brake pads in Feb"_s})
            << u"Maple Auto"_s
            << u"Hi Pat, this is Maple Auto. On your last visit we noted front brake pads on your 2014 Hatch LX. Would you "
               "like us to take care of it this week? Call or text 416-555-0101 to book. Reply STOP to opt out."_s;
        // A name of blanks only gives "Hi there", and with no declined work in the reasons the
        // text uses the prospect's service instead.
        QTest::newRow("declined without work, empty name")
            << ReminderTemplate::declined << prospect(u"p"_s, u"  "_s) << u"Maple Auto"_s
            << u"Hi there, this is Maple Auto. On your last visit we noted oil change (5w-30) on your 2014 Hatch LX. Would "
               "you like us to take care of it this week? Call or text 416-555-0101 to book. Reply STOP to opt out."_s;
    }

    void message()
    {
        QFETCH(ReminderTemplate, kind);
        QFETCH(Prospect, prospect);
        QFETCH(QString, shop);
        QTEST(ReminderQueue::message(kind, prospect, shop, u"416-555-0101"_s), "expected");
    }

    void declinedItem_data()
    {
        QTest::addColumn<QStringList>("reasons");
        QTest::addColumn<QString>("work"); // empty: none

        QTest::newRow("month of this year") << QStringList{u"Recommended coolant flush in Mar"_s} << u"coolant flush"_s;
        // The words "in rear axle seal" must survive: only an ending "in" plus a short month name,
        // with or without a four-digit year, is cut off. The next row holds both kinds of "in" and
        // loses just the last.
        QTest::newRow("no month: the whole work")
            << QStringList{u"Declined leak in rear axle seal"_s} << u"leak in rear axle seal"_s;
        QTest::newRow("month of another year")
            << QStringList{u"Declined leak in rear axle seal in Nov 2023"_s} << u"leak in rear axle seal"_s;
        QTest::newRow("not a month label") << QStringList{u"Declined brakes in March"_s} << u"brakes in March"_s;
        QTest::newRow("year of two digits") << QStringList{u"Declined brakes in Nov 23"_s} << u"brakes in Nov 23"_s;
        // The order of the reasons decides, not the word in front: the recommended wipers come
        // before the declined pads and win.
        QTest::newRow("first matching reason")
            << QStringList{u"Oil change due today"_s, u"Recommended wipers"_s, u"Declined pads in Jan"_s}
            << u"wipers"_s;
        // The space after the prefix is part of it, so "Recommendedwipers" does not match either.
        QTest::newRow("prefixes are case-sensitive")
            << QStringList{u"declined pads"_s, u"Recommendedwipers"_s} << QString();
    }

    void declinedItem()
    {
        QFETCH(QStringList, reasons);
        // A missing result is turned into an empty string, which is how the table writes "none".
        QTEST(ReminderQueue::declinedItem(prospect(u"p"_s, u"Pat"_s, reasons)).value_or(QString()), "work");
    }

    void enqueue()
    {
        // Ann is still waiting, so her draft is dropped; Bo's earlier item was sent, so his is
        // added. Two old items plus one new one make three.
        const QList<ReminderItem> queue{queued(u"a"_s), queued(u"b"_s, u"Sent"_s)};
        const QList<ReminderDraft> drafts{{u"a"_s, u"Ann"_s, 70, u"Hi Ann"_s}, {u"b"_s, u"Bo"_s, 50, u"Hi Bo"_s}};
        // The quarter of a second shows that created keeps the time passed in, without rounding to
        // whole seconds.
        const Instant now = Instant::fromUnixSeconds(1781568000.25);

        const QList<ReminderItem> result = ReminderQueue::enqueue(drafts, ReminderTemplate::winter, queue, now);
        QCOMPARE(result.size(), 3);
        // The old items stay in front, unchanged and in order.
        QCOMPARE(result.first(2), queue);
        const ReminderItem& added = result.last();
        QVERIFY(!added.id.isNull());
        QCOMPARE(added.customerId, u"b"_s);
        QCOMPARE(added.name, u"Bo"_s);
        QCOMPARE(added.templateName, u"Winter prep"_s);
        QCOMPARE(added.message, u"Hi Bo"_s);
        QCOMPARE(added.created, now);
        QCOMPARE(added.status, u"Waiting for messaging go-live (needs Zarnet's OK)"_s);
        // The same input a second time must still give the new item an id of its own.
        QVERIFY(ReminderQueue::enqueue(drafts, ReminderTemplate::winter, queue, now).last().id != added.id);
    }
};

QUORVANE_TEST_MAIN(ReminderQueueTest)
#include "tst_reminderqueue.moc"

/*
 * A LiveHub is driven by events, sync passes, prospects and reminder drafts, and the tests read
 * back its chat, toast, queue and the vault it saves to. `EventsWorld` supplies a hub already
 * activated for one client identity on a manual clock, while tests that need no account start from
 * the plain `HubWorld`. `posted` reduces chat lines to comparable values, and its `from` argument
 * separates what one step added from what was there before. Saved chat and queue are looked up
 * under a name ending in the hash of the identity.
 */
#include "HubWorld.h"
#include "core/Digest.h"
#include "hub/ClientData.h"
#include "support/TestMain.h"

#include <QDir>

using namespace quorvane;

namespace {

// The vault names used below are hashed from this whole string, so activation and lookup must
// share this one constant.
const QString clientIdentity = QStringLiteral("client:https://app.quorvane.com/api/v1/client/|owner@shop.test");

// Ids run from "0" to count - 1 and so differ within a list; other fields keep their defaults,
// since the tests compare only how many records there are.
template <class T>
QList<T> records(int count)
{
    QList<T> list;
    for (int i = 0; i < count; ++i) {
        T record;
        record.id = QString::number(i);
        list.append(record);
    }
    return list;
}

// The arguments follow the order of the counts line in the chat. Mind the field names: leads go
// into `customers`, and existing customers into `shopCustomers`.
ClientData counted(int calls, int leads, int bookings, int customers, int products)
{
    ClientData crm;
    crm.calls = records<CRMCall>(calls);
    crm.customers = records<CRMCustomer>(leads);
    crm.bookings = records<CRMBooking>(bookings);
    crm.shopCustomers = records<ShopCustomer>(customers);
    crm.liveCatalog = records<ShopCatalogItem>(products);
    return crm;
}

// The record lists stay empty, so two such passes in a row have equal counts and add no update
// line among the issue lines.
ClientData withIssues(const CRMSnapshot::Issues& issues)
{
    ClientData crm;
    crm.issues = issues;
    return crm;
}

// The line's date is left out of the comparison; `repeatsWaitTenMinutes` checks that separately.
// QCOMPARE needs the equality operator for lists of these.
struct Posted {
    QString text;
    QString kind;
    std::optional<QString> link;
    bool operator==(const Posted&) const = default;
};

// The automatic lines of the chat from `from` on, as the owner would read them.
QList<Posted> posted(const LiveHub::Chat& chat, qsizetype from = 0)
{
    QList<Posted> lines;
    // `sliced` needs `from` to be no greater than the size; a value equal to the size gives an
    // empty list, which is how "nothing was added" is tested.
    for (const ChatLine& line : chat.sliced(from)) {
        // One line of another kind replaces the whole result with a marker, so the comparison
        // fails and prints the text of the line that didn't belong.
        if (line.role != u"Tevo" || line.page || line.detail)
            return {{QStringLiteral("not an automatic line: ") + line.text, {}, {}}};
        // A missing kind becomes an empty string, but the link stays optional, so a missing link
        // and an empty one still differ.
        lines.append({line.text, line.kind.value_or(QString()), line.link});
    }
    return lines;
}

QStringList texts(const QList<Posted>& lines)
{
    QStringList result;
    for (const Posted& line : lines)
        result.append(line.text);
    return result;
}

// The id is the score as text, so prospects in one list need different scores to have different
// ids. A reason in `blocked` is what keeps a prospect out of the "ready to contact" count.
Prospect prospect(int score, bool blocked)
{
    Prospect made;
    made.id = QString::number(score);
    made.score = score;
    made.service = QStringLiteral("Oil change");
    if (blocked)
        made.blocked = QStringLiteral("Contacted 3 times in the last year");
    return made;
}

// Only the customer id varies, because that is what decides whether a draft is queued.
ReminderDraft draft(const QString& id)
{
    return {id, QStringLiteral("Ana Lima"), 70, QStringLiteral("Hi Ana, your car is due for service.")};
}

// Each call makes a new item id, so two items for one customer are not equal; a test has to keep
// the item it made to compare with it later.
ReminderItem waiting(const QString& customerId)
{
    return {Uuid::create(),
            customerId,
            QStringLiteral("Ana Lima"),
            QStringLiteral("Service reminder"),
            QStringLiteral("Hi Ana"),
            Instant::fromReferenceSeconds(788918400.25),
            ReminderQueue::waitingStatus()};
}

// A hub active for a signed-in account, at a clock the test moves.
struct EventsWorld : test::HubWorld {
    // The base class and the clock member are built before this body runs, so activation already
    // happens on the manual clock.
    EventsWorld() { hub.activate(clientIdentity, &vault); }

    test::ManualClock clock;
};

} // namespace

class HubEventsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The limit itself counts as long enough: at 599 s the repeat is dropped, at 600 s it is
    // posted. In the third row B replaces A as the remembered text, so A passes again with no
    // wait.
    void repeatsWaitTenMinutes_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<double>("gap");
        QTest::addColumn<QStringList>("expected");
        const QStringList twice{QStringLiteral("A"), QStringLiteral("A")};
        QTest::newRow("again within 599 s") << twice << 599.0 << QStringList{QStringLiteral("A")};
        QTest::newRow("again after 600 s") << twice << 600.0 << twice;
        QTest::newRow("A, B, A at once") << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")}
                                         << 0.0
                                         << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")};
    }

    // Only the last text is remembered, and the line carries the moment it was posted.
    void repeatsWaitTenMinutes()
    {
        QFETCH(QStringList, texts);
        QFETCH(double, gap);
        QFETCH(QStringList, expected);
        EventsWorld world;
        for (const QString& text : texts) {
            world.hub.event(text, QStringLiteral("sync"));
            world.clock.advance(std::chrono::duration<double>(gap));
        }
        // The fetched column `texts` hides the function of that name, hence the leading `::`.
        QCOMPARE(::texts(posted(world.hub.chat())), expected);
        QCOMPARE(world.hub.chat().last().date.secondsSince(world.hub.chat().first().date),
                 gap * double(expected.size() - 1));
    }

    // The oldest line goes, and what the chat shows is what is stored.
    void keepsTheLast200LinesStored()
    {
        EventsWorld world;
        // The texts differ from one another, so none is held back as a repeat although the clock
        // stands still. Lines "0" to "199" fill the chat, and the 201st line pushes out "0", which
        // leaves "1" at the front.
        for (int i = 0; i < 200; ++i)
            world.hub.event(QString::number(i), QStringLiteral("sync"), QStringLiteral("page:Calls"));
        world.hub.event(QStringLiteral("newest"), QStringLiteral("error"));

        const LiveHub::Chat chat = world.hub.chat();
        QCOMPARE(chat.size(), 200);
        QCOMPARE(chat.first().text, QStringLiteral("1"));
        QCOMPARE(posted(chat, 199), (QList<Posted>{{QStringLiteral("newest"), QStringLiteral("error"), {}}}));
        QCOMPARE(chat.at(0).link, QStringLiteral("page:Calls"));
        // The chat may reach the vault a little after the event, so the load is retried until it
        // matches or Qt's timeout passes.
        QTRY_COMPARE(world.vault.load<LiveHub::Chat>(QStringLiteral("tevo5-chat-") + sha256Hex(clientIdentity)), chat);
    }

    void postsNothingWithoutAnAccount_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::newRow("no identity yet") << QString();
        QTest::newRow("the local workspace") << QStringLiteral("local:6F1C2B7E-0D4A-4C1E-9A55-1B2C3D4E5F60");
    }

    // Nothing is posted, and nothing is remembered: the first line after signing in is not held back.
    void postsNothingWithoutAnAccount()
    {
        QFETCH(QString, identity);
        test::HubWorld world;
        // The empty row stands for a hub that was never activated, so `activate` is skipped, not
        // called with an empty identity.
        if (!identity.isEmpty())
            world.hub.activate(identity, &world.vault);
        world.hub.event(QStringLiteral("Calls is syncing again."), QStringLiteral("sync"));
        world.hub.syncEvents(counted(1, 1, 1, 1, 1));
        QVERIFY(world.hub.chat().isEmpty());
        // The vault directory is checked too, since an empty chat in memory doesn't show that
        // nothing was written.
        QVERIFY(QDir(world.vault.root()).entryList({QStringLiteral("*.sealed")}).isEmpty());

        world.hub.activate(clientIdentity, &world.vault);
        // The same text as above, sent well within ten minutes: had the dropped one been
        // remembered, the chat would be empty here. A size of exactly 1 also shows that neither
        // earlier call left a line to turn up after signing in.
        world.hub.event(QStringLiteral("Calls is syncing again."), QStringLiteral("sync"));
        QCOMPARE(world.hub.chat().size(), 1);
    }

    // The differences are taken from the first pass of 4, 7, 2, 120 and 35. So 122 customers read
    // as +2 and 34 products as -1, while calls going from 4 to 9 give no line.
    void reportsTheCounts_data()
    {
        QTest::addColumn<ClientData>("later");
        QTest::addColumn<QList<Posted>>("expected");
        QTest::newRow("only calls, leads and bookings changed") << counted(9, 1, 0, 120, 35) << QList<Posted>{};
        QTest::newRow("customers up, catalogue down")
            << counted(4, 7, 2, 122, 34)
            << QList<Posted>{{QStringLiteral("Sync update · +2 existing customers, -1 products & services"),
                              QStringLiteral("sync"), QStringLiteral("page:Products & Services")}};
        // The link follows what changed: customers alone lead to their own page, but once the
        // catalogue has changed too, as in the row above, the link goes to its page.
        QTest::newRow("only customers") << counted(4, 7, 2, 119, 35)
                                        << QList<Posted>{{QStringLiteral("Sync update · -1 existing customers"),
                                                          QStringLiteral("sync"),
                                                          QStringLiteral("page:Possible Customers")}};
        QTest::newRow("only the catalogue")
            << counted(4, 7, 2, 120, 40)
            << QList<Posted>{{QStringLiteral("Sync update · +5 products & services"), QStringLiteral("sync"),
                              QStringLiteral("page:Products & Services")}};
    }

    // The first pass gives every count; later ones only the customers and catalogue that changed.
    void reportsTheCounts()
    {
        QFETCH(ClientData, later);
        QFETCH(QList<Posted>, expected);
        EventsWorld world;
        // This pass sets the counts that the next one is measured against, so the two calls can't
        // be swapped.
        world.hub.syncEvents(counted(4, 7, 2, 120, 35));
        QCOMPARE(posted(world.hub.chat()),
                 (QList<Posted>{{QStringLiteral("Synced with Quorvane · 4 calls, 7 leads, 2 bookings, 120 existing "
                                                "customers, 35 products & services"),
                                 QStringLiteral("sync"),
                                 {}}}));
        world.hub.syncEvents(later);
        QCOMPARE(posted(world.hub.chat(), 1), expected);
    }

    // Issues pair a source with its message. The hub compares each pass with the one before: a new
    // or changed message is reported, an unchanged one is not, and a source that has gone is
    // reported as syncing again.
    void reportsIssuesOnce_data()
    {
        using Issues = CRMSnapshot::Issues;
        QTest::addColumn<Issues>("first");
        QTest::addColumn<Issues>("second");
        QTest::addColumn<QStringList>("firstLines");
        QTest::addColumn<QStringList>("secondLines");
        const Issues offline{{QStringLiteral("Calls"), QStringLiteral("The server is offline")}};
        const QString offlineLine = QStringLiteral(
            "Couldn't refresh Calls: The server is offline. I'll retry every minute.");
        QTest::newRow("the same issue twice") << offline << offline << QStringList{offlineLine} << QStringList{};
        // A changed message is a new problem with the same source, so there is one error line and
        // no "syncing again" in between.
        QTest::newRow("its text changes")
            << offline << Issues{{QStringLiteral("Calls"), QStringLiteral("Please sign in.")}}
            << QStringList{offlineLine}
            << QStringList{QStringLiteral("Couldn't refresh Calls: Please sign in.. I'll retry every minute.")};
        QTest::newRow("it goes away") << offline << Issues{} << QStringList{offlineLine}
                                      << QStringList{QStringLiteral("Calls is syncing again.")};
        // The "cache" entry gives no line when it appears and none when it goes.
        QTest::newRow("cached data shown") << Issues{{QStringLiteral("cache"), QStringLiteral("Showing saved data")}}
                                           << Issues{} << QStringList{} << QStringList{};
        // The issues are given out of order on purpose. Lines come sorted by source with capitals
        // before small letters, so "Calls" and "Leads" precede "calls", and "Calls" and "calls"
        // count as two sources. In the second pass the new issue is reported before the three that
        // went away.
        QTest::newRow("capitals first, gone after new")
            << Issues{{QStringLiteral("calls"), QStringLiteral("b")},
                      {QStringLiteral("Leads"), QStringLiteral("c")},
                      {QStringLiteral("Calls"), QStringLiteral("a")}}
            << Issues{{QStringLiteral("Shop customers"), QStringLiteral("d")}}
            << QStringList{QStringLiteral("Couldn't refresh Calls: a. I'll retry every minute."),
                           QStringLiteral("Couldn't refresh Leads: c. I'll retry every minute."),
                           QStringLiteral("Couldn't refresh calls: b. I'll retry every minute.")}
            << QStringList{QStringLiteral("Couldn't refresh Shop customers: d. I'll retry every minute."),
                           QStringLiteral("Calls is syncing again."), QStringLiteral("Leads is syncing again."),
                           QStringLiteral("calls is syncing again.")};
    }

    void reportsIssuesOnce()
    {
        QFETCH(CRMSnapshot::Issues, first);
        QFETCH(CRMSnapshot::Issues, second);
        QFETCH(QStringList, firstLines);
        QFETCH(QStringList, secondLines);
        EventsWorld world;
        world.hub.syncEvents(withIssues(first));
        const QList<Posted> afterFirst = posted(world.hub.chat(), 1); // after the counts line
        QCOMPARE(texts(afterFirst), firstLines);
        world.hub.syncEvents(withIssues(second));
        // Skips the counts line and whatever the first pass added, so only the second pass is
        // looked at. After two lines from the first pass, for example, reading would start at
        // index 3.
        const QList<Posted> afterSecond = posted(world.hub.chat(), 1 + afterFirst.size());
        QCOMPARE(texts(afterSecond), secondLines);
        // The kind goes with the wording: a failed refresh is an "error", a recovery is a "sync".
        for (const Posted& line : afterFirst + afterSecond)
            QCOMPARE(line.kind, line.text.startsWith(u"Couldn't") ? QStringLiteral("error") : QStringLiteral("sync"));
    }

    void summarisesProspects_data()
    {
        QTest::addColumn<QList<Prospect>>("prospects");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QList<Prospect>{}
                              << QStringLiteral(
                                     "No possible customers stand out today. I'll keep checking every minute.");
        // A blocked prospect still counts as a possible customer and still supplies the top score;
        // it is only left out of those ready to contact.
        QTest::newRow("one, blocked") << QList<Prospect>{
            prospect(61, true)} << QStringLiteral("1 possible customer today · 0 ready to contact · top score 61/100");
        // The second prospect scores 90, yet the line says 78: the top score is read from the
        // first entry, not searched for. The list must therefore arrive with the best prospect
        // first.
        QTest::newRow("three, the first scores")
            << QList<Prospect>{prospect(78, false), prospect(90, true), prospect(50, false)}
            << QStringLiteral("3 possible customers today · 2 ready to contact · top score 78/100");
    }

    void summarisesProspects()
    {
        QFETCH(QList<Prospect>, prospects);
        QFETCH(QString, expected);
        // No identity is activated, because the line depends only on the prospects that were set.
        test::HubWorld world;
        world.hub.setProspects(prospects);
        QCOMPARE(world.hub.prospectLine(), expected);
    }

    // In the rows, `queued` holds the customer ids that should be appended, in the order of the
    // drafts. An empty `line` or `toast` means that none may appear.
    void queuesDrafts_data()
    {
        QTest::addColumn<QList<ReminderDraft>>("drafts");
        QTest::addColumn<ReminderTemplate>("kind");
        QTest::addColumn<QStringList>("queued");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("toast");
        QTest::newRow("one winter draft")
            << QList<ReminderDraft>{draft(QStringLiteral("shop-1"))} << ReminderTemplate::winter
            << QStringList{QStringLiteral("shop-1")}
            << QStringLiteral("Queued 1 reminder (Winter prep) · waiting for messaging go-live, nothing was sent")
            << QStringLiteral("Added 1 to the reminder queue · nothing sent");
        // The waiting item is a service reminder and this draft is a declined-work one, yet it is
        // still skipped: one waiting reminder blocks a customer for other templates as well. The
        // text then counts 1, not 2.
        QTest::newRow("one of two already waiting")
            << QList<ReminderDraft>{draft(QStringLiteral("shop-waiting")), draft(QStringLiteral("shop-2"))}
            << ReminderTemplate::declined << QStringList{QStringLiteral("shop-2")}
            << QStringLiteral("Queued 1 reminder (Declined-work follow-up) · waiting for messaging go-live, nothing "
                              "was sent")
            << QStringLiteral("Added 1 to the reminder queue · nothing sent");
        QTest::newRow("two service reminders")
            << QList<ReminderDraft>{draft(QStringLiteral("shop-2")), draft(QStringLiteral("shop-3"))}
            << ReminderTemplate::service << QStringList{QStringLiteral("shop-2"), QStringLiteral("shop-3")}
            << QStringLiteral("Queued 2 reminders (Service reminder) · waiting for messaging go-live, nothing was sent")
            << QStringLiteral("Added 2 to the reminder queue · nothing sent");
        QTest::newRow("only waiting customers") << QList<ReminderDraft>{draft(QStringLiteral("shop-waiting"))}
                                                << ReminderTemplate::service << QStringList{} << QString() << QString();
        QTest::newRow("no drafts") << QList<ReminderDraft>{} << ReminderTemplate::winter << QStringList{} << QString()
                                   << QString();
    }

    // Only what was really appended is counted, saved, posted and reported back; without it nothing
    // changes at all.
    void queuesDrafts()
    {
        QFETCH(QList<ReminderDraft>, drafts);
        QFETCH(ReminderTemplate, kind);
        QFETCH(QStringList, queued);
        QFETCH(QString, line);
        QFETCH(QString, toast);
        EventsWorld world;
        // Kept in a variable because the item has a random id; the check that old items are
        // untouched compares against this very copy.
        const LiveHub::Queue before{waiting(QStringLiteral("shop-waiting"))};
        world.hub.setQueue(before);

        QCOMPARE(world.hub.enqueue(drafts, kind), queued);
        const LiveHub::Queue queue = world.hub.queue();
        // New items go behind the old ones, which keep their place and content. That makes
        // `before.size() + i` the position of the i-th queued customer below.
        QCOMPARE(queue.first(before.size()), before);
        QCOMPARE(queue.size(), before.size() + queued.size());
        for (qsizetype i = 0; i < queued.size(); ++i) {
            const ReminderItem& item = queue.at(before.size() + i);
            QCOMPARE(item.customerId, queued.at(i));
            QCOMPARE(item.templateName, reminderTemplateText(kind));
        }
        const auto stored = world.vault.load<LiveHub::Queue>(QStringLiteral("tevo7-queue-")
                                                             + sha256Hex(clientIdentity));
        // When nothing is appended the vault holds no queue at all, not even the waiting item, so
        // `setQueue` by itself doesn't save. Unlike the chat, the stored queue is compared without
        // retrying, so it must be readable as soon as `enqueue` returns.
        QCOMPARE(stored, queued.isEmpty() ? std::nullopt : std::optional(queue));
        const QList<Posted> expected{{line, QStringLiteral("queue"), QStringLiteral("page:Possible Customers")}};
        // The expected line is built even for rows without one, so an empty `line` has to select
        // an empty chat here.
        QCOMPARE(posted(world.hub.chat()), line.isEmpty() ? QList<Posted>{} : expected);
        QCOMPARE(world.hub.toast(), toast.isEmpty() ? std::nullopt : std::optional(toast));
    }

    // The identity's queue as saved is the queue it finds when it comes back.
    void savesTheQueue()
    {
        EventsWorld world;
        // The date ends in a quarter of a second, which a double holds exactly, so a store that
        // cut dates to whole seconds would fail the comparison.
        const LiveHub::Queue queue{{Uuid::create(), QStringLiteral("shop-1"), QStringLiteral("Ana Lima"),
                                    QStringLiteral("Winter prep"), QStringLiteral("Hi Ana"),
                                    Instant::fromReferenceSeconds(788918400.25), QStringLiteral("Waiting")}};
        world.hub.setQueue(queue);
        // `setQueue` changes only the queue in memory; without this call the second hub would find
        // nothing to load.
        world.hub.saveQueue();

        test::FakeSoundPlayer sound;
        // A second hub on the same settings, keychain and vault stands in for a restart. It has
        // never been given the queue, so what it shows after activation has come from storage.
        LiveHub again(*world.settings, sound, world.keychain);
        again.activate(clientIdentity, &world.vault);
        QCOMPARE(again.queue(), queue);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its generated moc code has to be included at
// the end, after the full definition.
QUORVANE_TEST_MAIN(HubEventsTest)
#include "tst_hubevents.moc"

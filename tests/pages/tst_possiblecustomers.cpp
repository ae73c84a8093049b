/*
 * Drives the Possible Customers page, its reusable cards and its reminder and draft sheets over a
 * live hub and a mock server. A typical test signs in, fills the hub with prospects, either scored
 * from the mock's customers or set as a synthetic list, and then builds the page and works its
 * controls by object name. Outcomes are read from the hub's queue, contacts and toast as well as
 * from the widgets. The session has to come before the page, since signing in replaces the client
 * the page was given. Card and control lookups go through m_screen, so they need page() first.
 */
#include "../shell/ShellWorld.h"

#include "hub/ClientData.h"
#include "kit/Colors.h"
#include "pages/PageContext.h"
#include "pages/leads/LeadDrawer.h"
#include "pages/prospects/PossibleCustomersScreen.h"
#include "pages/prospects/ProspectCard.h"
#include "pages/prospects/ProspectGrid.h"
#include "pages/prospects/ProspectListModel.h"
#include "pages/prospects/ProspectsRules.h"
#include "pages/reminders/DraftSheet.h"
#include "pages/reminders/ReminderPlanModel.h"
#include "pages/reminders/ReminderQueueView.h"
#include "pages/reminders/ReminderSheet.h"
#include "selftest/StepDriver.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

using namespace quorvane;
using namespace quorvane::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Builds a predictable prospect from its number. The id is padded to four digits but the name is
// not, so 5 gives p0005 and "Customer 5"; tests use the id for object names and the name for
// searches.
Prospect synthetic(int n, bool blocked)
{
    Prospect p;
    p.id = u"p%1"_s.arg(n, 4, 10, QChar(u'0'));
    ShopCustomer customer;
    // Customer and prospect share one id, which is also the key under which the hub's contacts are
    // looked up.
    customer.id = p.id;
    customer.name = u"Customer %1"_s.arg(n);
    p.customer = std::make_shared<const ShopCustomer>(std::move(customer));
    p.vehicle = u"2018 Toyota Corolla"_s;
    // Scores run from 90 down to 31 and then start again, as n % 60 lies between 0 and 59.
    p.score = 90 - n % 60;
    p.reasons = {u"Oil change overdue by 12 days"_s, u"Regular customer: 6 visits"_s};
    p.service = u"Oil change"_s;
    // The field is optional, and having a text at all is what puts a prospect on hold. A ready one
    // must leave it unset.
    if (blocked)
        p.blocked = u"Contacted today · next contact allowed in 90 days"_s;
    return p;
}

// Every third one, from the second, is on hold.
QList<Prospect> syntheticList(int count)
{
    QList<Prospect> list;
    for (int n = 0; n < count; ++n)
        list.append(synthetic(n, n % 3 == 1));
    return list;
}

} // namespace

// The Possible Customers page and its cards over a native session on the mock server.
class PossibleCustomersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellWorld> m_world;
    // Declared after m_world so that it is destroyed first: the page is built on the world's
    // client, hub, tenant and store.
    std::unique_ptr<PossibleCustomersScreen> m_screen;

    ShellWorld& world() { return *m_world; }

    // Builds a new page and drops the previous one, so a reference from an earlier call is dead
    // afterwards. The new page is constructed before the old one is destroyed, so without a reset
    // beforehand both exist for a moment.
    PossibleCustomersScreen& page()
    {
        m_screen = std::make_unique<PossibleCustomersScreen>(
            PageContext{world().crm(), world().hub, world().tenant, world().store});
        // A fixed size keeps the number of columns and of cards in view comparable between tests.
        m_screen->resize(1100, 820);
        m_screen->show();
        return *m_screen;
    }
    // A website session, which reads the shop customers. The client is a new one, as at a restart, so
    // the page built over the old one goes first.
    void signIn()
    {
        m_screen.reset();
        followRefreshes(world().hub, world().mock.restored(world().mock.websiteToken()));
    }
    // Signed in, with the hub's prospects scored from the mock's shop customers.
    PossibleCustomersScreen& scored()
    {
        signIn();
        // The prospects must have arrived before the page is built, because tests read the first
        // entries of the list straight away.
        test::await(world().hub.recomputeProspects(ClientData::of(world().crm())));
        // Ends the whole program rather than one test: a helper that returns a reference has
        // nothing to return on failure, and callers index the list without checking its size.
        if (world().hub.prospects().size() < 3)
            qFatal("the mock fixture gives fewer than three possible customers");
        return page();
    }
    // The live card of a prospect; cards of a list just replaced may linger hidden until deleted.
    ProspectCard* card(const QString& id)
    {
        // Looks only at cards that currently stand for a row, not at all card widgets under the
        // grid, so a spare or outgoing card cannot be mistaken for the live one.
        for (ProspectCard* candidate : m_screen->grid()->cards())
            if (candidate->prospect().id == id)
                return candidate;
        // Null means no card shows this prospect now, because it was filtered out, snoozed or lies
        // outside the built rows. Tests that expect a card to vanish rely on this.
        return nullptr;
    }
    // The type has to match as well as the name: a tick is a QToolButton, so asking for it with
    // the default type gives null.
    template <class T = QPushButton>
    T* control(const QString& name)
    {
        return m_screen->findChild<T*>(name);
    }

private Q_SLOTS:
    // Runs before each test function and each data row, so contacts, queue and toast start fresh
    // every time.
    void init() { m_world = std::make_unique<ShellWorld>(); }
    void cleanup()
    {
        // The page goes first, while the hub and client it uses still exist.
        m_screen.reset();
        m_world.reset();
    }

    void ticking()
    {
        PossibleCustomersScreen& screen = scored();
        const QString id = world().hub.prospects().first().id;
        auto* tick = control<QToolButton>(u"check-"_s + id);
        QVERIFY(tick);
        QVERIFY(!control(u"send-reminders"_s)->isEnabled());
        // Asks whether the button would show if the page did, so the answer does not depend on the
        // window itself being on screen.
        QVERIFY(!control(u"prospects-clear"_s)->isVisibleTo(&screen));
        tick->click();
        // The page keeps ticks as a set of ids and the card mirrors it. Both are checked, since
        // either could fall out of step.
        QCOMPARE(screen.checked(), QSet<QString>{id});
        QVERIFY(card(id)->checked());
        QCOMPARE(control(u"send-reminders"_s)->text(), u"Send reminders (1)"_s);
        QVERIFY(control(u"send-reminders"_s)->isEnabled());
        QVERIFY(control(u"prospects-clear"_s)->isVisibleTo(&screen));
        shoot(screen, u"prospects-ticked"_s);
        tick->click();
        QVERIFY(screen.checked().isEmpty());
        QVERIFY(!card(id)->checked());
    }

    // A tick hidden by the search survives "Select all" and still counts; "Select ready" drops it.
    void selectionButtons()
    {
        signIn();
        world().hub.setProspects(syntheticList(6)); // p0001 and p0004 are on hold
        PossibleCustomersScreen& screen = page();
        // Ticked before the search so that it becomes a hidden tick in the next step.
        control<QToolButton>(u"check-p0005"_s)->click();
        // Among customers 0 to 5 this matches p0001 alone. That one is on hold, so one row can be
        // selected but none is ready.
        screen.searchField()->setText(u"Customer 1"_s);
        QCOMPARE(screen.list().size(), 1);
        QCOMPARE(control(u"prospects-select-all"_s)->text(), u"Select all (1)"_s);
        QCOMPARE(control(u"prospects-select-ready"_s)->text(), u"Select ready (0)"_s);
        // Adds the shown rows to the ticks and takes held ones too, so p0001 joins the hidden
        // p0005 and the button counts two.
        control(u"prospects-select-all"_s)->click();
        QCOMPARE(screen.checked(), (QSet<QString>{u"p0001"_s, u"p0005"_s}));
        QCOMPARE(control(u"send-reminders"_s)->text(), u"Send reminders (2)"_s);

        screen.searchField()->clear();
        // Six prospects less the two on hold leave four rows. p0005 is one of them and is already
        // ticked, so selecting them all adds three.
        control<QCheckBox>(u"prospects-ready-only"_s)->setChecked(true);
        QCOMPARE(control(u"prospects-select-all"_s)->text(), u"Select all (4)"_s);
        control(u"prospects-select-all"_s)->click();
        QCOMPARE(screen.checked().size(), 5); // the four shown and the held one ticked before
        control<QCheckBox>(u"prospects-ready-only"_s)->setChecked(false);
        // Replaces the ticks instead of adding to them: the held p0001 goes, and exactly the four
        // ready ones remain.
        control(u"prospects-select-ready"_s)->click();
        QCOMPARE(screen.checked(), (QSet<QString>{u"p0000"_s, u"p0002"_s, u"p0003"_s, u"p0005"_s}));
        control(u"prospects-clear"_s)->click();
        QVERIFY(screen.checked().isEmpty());
        QVERIFY(!control(u"prospects-clear"_s)->isVisibleTo(&screen));
        QVERIFY(!control(u"send-reminders"_s)->isEnabled());
    }

    // Marking a contact goes through the hub; the customer comes back on hold, its draft and contact
    // controls off, opening and snoozing still on.
    void contactedThenBlocked()
    {
        PossibleCustomersScreen& screen = scored();
        // A copy, because the hub replaces its list when it scores again and a reference into the
        // old list would not survive.
        const Prospect first = world().hub.prospects().first();
        QVERIFY(!first.blocked);
        QVERIFY(card(first.id)->findChild<QPushButton*>(u"prospect-contacted"_s)->isEnabled());
        // Set up before the click so that a signal sent early is not missed.
        QSignalSpy rescored(&world().hub, &LiveHub::prospectsChanged);
        card(first.id)->findChild<QPushButton*>(u"prospect-contacted"_s)->click();
        // The contact is recorded at once; only the new scoring has to be waited for.
        QCOMPARE(world().hub.contacts().value(first.id).dates.size(), 1);
        // Scored again away from the main thread.
        QTRY_VERIFY(!rescored.isEmpty());
        QCOMPARE(world().hub.toast(), std::optional(u"Marked "_s + first.customer->name + u" as contacted"_s));

        const auto again = std::find_if(world().hub.prospects().begin(), world().hub.prospects().end(),
                                        [&](const Prospect& p) { return p.id == first.id; });
        // Scoring again may drop the customer altogether, which leaves no held card to look at, so
        // the rest is skipped and not failed.
        if (again == world().hub.prospects().end())
            QSKIP("the contacted customer left the list");
        QVERIFY(again->blocked);
        // A card exists only near the rows in view, so the list goes to its top before the lookup.
        // The held customer may still have sorted too far down.
        screen.grid()->scrollToTop();
        ProspectCard* held = card(first.id);
        if (!held)
            QSKIP("the contacted customer moved out of view");
        QVERIFY(!held->findChild<QPushButton*>(u"prospect-copy-draft"_s)->isEnabled());
        QVERIFY(!held->findChild<QPushButton*>(u"prospect-contacted"_s)->isEnabled());
        QVERIFY(held->findChild<QPushButton*>(u"prospect-open"_s)->isEnabled());
        QVERIFY(held->findChild<QToolButton*>(u"prospect-snooze"_s)->isEnabled());
        QCOMPARE(held->findChild<QLabel*>(u"prospect-blocked"_s)->text(), *again->blocked);
        shoot(*held, u"prospect-card-held"_s);
    }

    // The sheet gets every tick, hidden ones included; what it queued is unticked and the queue shows.
    void remindersThroughTheSheet()
    {
        PossibleCustomersScreen& screen = scored();
        // Gathered in the hub's order. Held customers are left out so that both ticked ones can be
        // queued.
        QList<Prospect> ready;
        for (const Prospect& p : world().hub.prospects())
            if (!p.blocked)
                ready.append(p);
        QVERIFY(ready.size() >= 2);
        const Prospect hidden = ready.at(1);
        control<QToolButton>(u"check-"_s + ready.first().id)->click();
        control<QToolButton>(u"check-"_s + hidden.id)->click();
        // Searching for the first customer must hide the second; the next check confirms it, as
        // otherwise no hidden tick would be tested.
        screen.searchField()->setText(ready.first().customer->name);
        QVERIFY(!screen.list().contains(hidden));

        control(u"send-reminders"_s)->click();
        auto* sheet = screen.findChild<ReminderSheet*>();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible());
        // Two drafts although one row is shown: the sheet works from the ticks, not from the
        // filtered list.
        QCOMPARE(sheet->model()->drafts().size(), 2);
        QCOMPARE(sheet->model()->drafts().at(1).id, hidden.id);
        StepDriver::apply(u"compose"_s, nullptr);
        QCOMPARE(screen.findChildren<ReminderSheet*>().size(), 1); // one sheet at a time

        sheet->findChild<QPushButton*>(u"queue-reminders"_s)->click();
        QCOMPARE(world().hub.queue().size(), 2);
        QVERIFY(screen.checked().isEmpty());
        QCOMPARE(screen.tab(), u"Queue"_s);
        // The view is looked up on each try, with a null test first, because it may not exist yet
        // when the tab changes.
        QTRY_VERIFY(screen.findChild<ReminderQueueView*>() && screen.findChild<ReminderQueueView*>()->isVisible());
        shoot(screen, u"prospects-queue"_s);
        screen.setTab(u"Customers"_s);
        // Leaving the tab removes the queue view instead of hiding it. The wait allows for a
        // deletion that does not happen at once.
        QTRY_VERIFY(!screen.findChild<ReminderQueueView*>());
    }

    // The step "compose" with nothing ticked opens an empty sheet; confirming it queues nothing and
    // the page stays on its customers.
    void emptyComposeStaysOnCustomers()
    {
        PossibleCustomersScreen& screen = scored();
        // The send button is disabled while nothing is ticked, so the step is used to reach the
        // sheet in this state.
        StepDriver::apply(u"compose"_s, nullptr);
        auto* sheet = screen.findChild<ReminderSheet*>();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible());
        QVERIFY(sheet->model()->drafts().isEmpty());
        StepDriver::apply(u"confirm-queue"_s, nullptr);
        QVERIFY(world().hub.queue().isEmpty());
        QCOMPARE(screen.tab(), u"Customers"_s);
    }

    void draftSheetCopies()
    {
        world().mock.server.fixture(); // the mock's company and rules decide the shop and phone parts
        PossibleCustomersScreen& screen = scored();
        const Prospect first = world().hub.prospects().first();
        card(first.id)->findChild<QPushButton*>(u"prospect-copy-draft"_s)->click();
        auto* sheet = screen.findChild<DraftSheet*>();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible());
        shoot(*sheet, u"prospects-draft-sheet"_s);
        sheet->findChild<QPushButton*>(u"draft-copy"_s)->click();
        // The clipboard must hold exactly what draftText gives for the same prospect and client
        // data, so sheet and rule cannot drift apart.
        QCOMPARE(QGuiApplication::clipboard()->text(), prospects::draftText(first, ClientData::of(world().crm())));
        QCOMPARE(world().hub.toast(), std::optional(u"Copied. Tevo did not send anything."_s));
    }

    // The card alone: at most six patterns, the vehicle stand-in and the score's colour bands.
    void cardShapes_data()
    {
        QTest::addColumn<int>("reasons");
        QTest::addColumn<QString>("vehicle");
        QTest::addColumn<int>("score");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QColor>("tint");
        // Eight patterns are cut to six rows. A score of 70 is the lowest green; the next case,
        // 69, is already yellow.
        QTest::newRow("eight patterns, green")
            << 8 << u"2016 Honda Civic"_s << 70 << false << 6 << u"2016 Honda Civic"_s << kit::color(Tint::Green);
        QTest::newRow("no patterns, yellow")
            << 0 << u"2016 Honda Civic"_s << 69 << false << 0 << u"2016 Honda Civic"_s << kit::color(Tint::Yellow);
        QTest::newRow("no vehicle, yellow from 45")
            << 3 << QString() << 45 << true << 3 << u"Vehicle not on file"_s << kit::color(Tint::Yellow);
        // 44 is just under the yellow band, which starts at 45. Six patterns sit exactly on the
        // limit, so none is cut.
        QTest::newRow("below 45, secondary")
            << 6 << u"2016 Honda Civic"_s << 44 << true << 6 << u"2016 Honda Civic"_s << kit::color(Tint::Secondary);
    }
    void cardShapes()
    {
        QFETCH(int, reasons);
        QFETCH(QString, vehicle);
        QFETCH(int, score);
        QFETCH(bool, checked);
        QFETCH(int, rows);
        QFETCH(QString, second);
        QFETCH(QColor, tint);
        Prospect p = synthetic(1, false);
        p.vehicle = vehicle;
        p.score = score;
        p.reasons.clear();
        for (int n = 1; n <= reasons; ++n)
            p.reasons.append(u"Pattern %1 seen in the shop history of this customer"_s.arg(n));
        // The three empty callbacks stand for tick, open and draft, in that order; this test
        // presses nothing.
        ProspectCard card(
            p, checked, [] {}, [] {}, [] {}, world().hub, world().crm());
        // The card's height depends on its width, since long patterns wrap, so it is asked for the
        // height at 360 before being sized.
        card.resize(360, card.heightForWidth(360));
        const QList<QLabel*> shown = card.findChildren<QLabel*>(u"prospect-reason"_s);
        QCOMPARE(shown.size(), rows);
        // The last row shown must be the pattern at that position, so the cut keeps the first six
        // in order: with eight patterns the last row is number 6.
        if (rows > 0)
            QCOMPARE(shown.last()->text(), p.reasons.at(rows - 1));
        const QList<QLabel*> labels = card.findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [&](QLabel* label) { return label->text() == second; }));
        QCOMPARE(card.findChild<QLabel*>(u"prospect-score"_s)->palette().color(QPalette::WindowText), tint);
        QVERIFY(card.height() >= ProspectCard::minimumHeight);
        // The data tag becomes part of the picture's name, with spaces turned into hyphens and
        // commas dropped: "eight patterns, green" gives prospect-card-eight-patterns-green.
        shoot(card,
              u"prospect-card-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u','));
    }

    // A card given another prospect looks exactly as one built for it: texts, chips, patterns, the
    // block line, the tick, the queued chip and the height all follow.
    void reboundCardMatchesAFreshOne_data()
    {
        QTest::addColumn<int>("fromReasons");
        QTest::addColumn<bool>("fromHeld");
        QTest::addColumn<int>("toReasons");
        QTest::addColumn<bool>("toHeld");
        QTest::addColumn<bool>("toChecked");
        QTest::addColumn<bool>("fromQueued"); // otherwise the new prospect is the queued one
        QTest::addColumn<int>("toScore");
        // The cases grow and shrink the pattern list, because rows have to be added when it gets
        // longer and taken away when it gets shorter.
        QTest::newRow("two patterns to eight, held, ticked") << 2 << false << 8 << true << true << false << 44;
        QTest::newRow("eight patterns, held, to none") << 8 << true << 0 << false << false << true << 100;
        QTest::newRow("six patterns to three, ticked") << 6 << false << 3 << false << true << true << 7;
    }
    void reboundCardMatchesAFreshOne()
    {
        QFETCH(int, fromReasons);
        QFETCH(bool, fromHeld);
        QFETCH(int, toReasons);
        QFETCH(bool, toHeld);
        QFETCH(bool, toChecked);
        QFETCH(bool, fromQueued);
        QFETCH(int, toScore);
        // The customer number is part of each pattern's text, so a line left over from the earlier
        // prospect would show up in the picture. The length makes wrapping count in the height.
        const auto patterned = [](int n, int reasons, bool held) {
            Prospect p = synthetic(n, held);
            p.reasons.clear();
            for (int reason = 1; reason <= reasons; ++reason)
                p.reasons.append(
                    u"Pattern %1 of customer %2, long enough to wrap onto a second line"_s.arg(reason).arg(n));
            return p;
        };
        const Prospect from = patterned(1, fromReasons, fromHeld);
        Prospect to = patterned(2, toReasons, toHeld);
        to.vehicle.clear();
        to.score = toScore;
        to.service = u"Brake inspection"_s;
        ReminderItem item;
        // Exactly one of the two is queued, so the chip must either disappear or appear when the
        // card changes hands.
        item.customerId = fromQueued ? from.id : to.id;
        item.status = ReminderQueue::waitingStatus();
        world().hub.setQueue({item});

        // Starts with the opposite tick, so a rebind that forgot the tick would differ from the
        // fresh card.
        ProspectCard rebound(
            from, !toChecked, [] {}, [] {}, [] {}, world().hub, world().crm());
        rebound.resize(360, rebound.heightForWidth(360));
        rebound.grab(); // laid out and painted as the earlier prospect
        rebound.setProspect(
            to, toChecked, [] {}, [] {}, [] {});
        ProspectCard fresh(
            to, toChecked, [] {}, [] {}, [] {}, world().hub, world().crm());
        // Heights are compared before both cards get the same size, as an equal size would hide a
        // wrong height hint.
        QCOMPARE(rebound.heightForWidth(360), fresh.heightForWidth(360));
        rebound.resize(360, fresh.heightForWidth(360));
        fresh.resize(rebound.size());
        // Comparing pixels covers parts no single check names, such as colours, spacing and
        // leftover chips.
        QCOMPARE(rebound.grab().toImage(), fresh.grab().toImage());
    }

    // Rebound, a card's buttons act for the prospect it shows now, also when the press changes the
    // list and the card is given yet another prospect before the action ends.
    void reboundCardActsForItsProspect()
    {
        signIn();
        const Prospect held = synthetic(1, true);
        const Prospect ready = synthetic(2, false);
        QStringList calls;
        // The label is captured by value because the returned function outlives the argument,
        // while calls is shared by reference so that all the callbacks write to one list in order.
        const auto log = [&](const QString& what) { return [&calls, what] { calls.append(what); }; };
        ProspectCard card(held, false, log(u"tick held"_s), log(u"open held"_s), log(u"draft held"_s), world().hub,
                          world().crm());
        card.setProspect(ready, false, log(u"tick ready"_s), log(u"open ready"_s), log(u"draft ready"_s));
        // The tick's object name follows the prospect, so the old name must no longer find
        // anything.
        QVERIFY(!card.findChild<QToolButton*>(u"check-"_s + held.id));
        card.findChild<QToolButton*>(u"check-"_s + ready.id)->click();
        card.findChild<QPushButton*>(u"prospect-open"_s)->click();
        card.findChild<QPushButton*>(u"prospect-copy-draft"_s)->click();
        QCOMPARE(calls, (QStringList{u"tick ready"_s, u"open ready"_s, u"draft ready"_s}));

        // The hub recomputes its list inside the action; the page would rebind its cards then.
        connect(&world().hub, &LiveHub::prospectsChanged, &card, [&] {
            // Gives the card a third customer in the middle of the action. The contact and the
            // toast must still name the second, so the action cannot read the card's prospect
            // again after it has changed the hub.
            card.setProspect(
                synthetic(3, false), false, [] {}, [] {}, [] {});
        });
        card.findChild<QPushButton*>(u"prospect-contacted"_s)->click();
        QCOMPARE(world().hub.contacts().keys(), QList{ready.id});
        QCOMPARE(world().hub.toast(), std::optional(u"Marked "_s + ready.customer->name + u" as contacted"_s));
        // The handler above left the card on another customer, so it is bound back before the
        // snooze menu is tried.
        card.setProspect(
            ready, false, [] {}, [] {}, [] {});
        card.findChild<QToolButton*>(u"prospect-snooze"_s)->menu()->findChild<QAction*>(u"snooze-7"_s)->trigger();
        QVERIFY(world().hub.contacts().value(ready.id).snoozedUntil);
        QCOMPARE(world().hub.toast(), std::optional(u"Snoozed "_s + ready.customer->name + u" for 7 days"_s));
    }

    void snoozeHides_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("days");
        QTest::newRow("1 week") << u"snooze-7"_s << 7;
        QTest::newRow("1 month") << u"snooze-30"_s << 30;
        QTest::newRow("3 months") << u"snooze-90"_s << 90;
    }
    void snoozeHides()
    {
        QFETCH(QString, item);
        QFETCH(int, days);
        PossibleCustomersScreen& screen = scored();
        const Prospect first = world().hub.prospects().first();
        auto* snooze = card(first.id)->findChild<QToolButton*>(u"prospect-snooze"_s);
        // Taken before the trigger, so the snooze is counted from this moment or slightly later;
        // five seconds of slack cover the difference.
        const Instant before = Instant::now();
        QSignalSpy rescored(&world().hub, &LiveHub::prospectsChanged);
        snooze->menu()->findChild<QAction*>(item)->trigger();
        // Scored again away from the main thread.
        QTRY_VERIFY(!rescored.isEmpty());
        const std::optional<Instant> until = world().hub.contacts().value(first.id).snoozedUntil;
        QVERIFY(until);
        // Days count as 86,400 seconds each, so the one-week item must end about 604,800 seconds
        // after the click.
        QVERIFY(std::abs(until->secondsSince(before) - days * 86'400.0) < 5);
        const QList<Prospect> rows = screen.model()->rows();
        QVERIFY(std::none_of(rows.begin(), rows.end(), [&](const Prospect& p) { return p.id == first.id; }));
        // The customer has to be gone from the screen too, not just from the model.
        QVERIFY(!card(first.id));
        QCOMPARE(world().hub.toast(), std::optional(u"Snoozed %1 for %2 days"_s.arg(first.customer->name).arg(days)));
    }

    void queuedChipFollowsTheQueue()
    {
        PossibleCustomersScreen& screen = scored();
        const Prospect first = world().hub.prospects().first();
        // The chip exists from the start and is only shown or hidden, so this pointer stays usable
        // through both queue changes.
        auto* chip = card(first.id)->findChild<QWidget*>(u"prospect-queued"_s);
        QVERIFY(!chip->isVisibleTo(&screen));
        ReminderItem item;
        item.customerId = first.id;
        item.status = ReminderQueue::waitingStatus();
        // The chip follows the queue within this call: the next line does not wait, and no new
        // scoring is involved.
        world().hub.setQueue({item});
        QVERIFY(chip->isVisibleTo(&screen));
        world().hub.setQueue({});
        QVERIFY(!chip->isVisibleTo(&screen));
    }

    void contentStates()
    {
        // Nobody has signed in to this new world yet, so the sign-in part stands where the grid
        // would be.
        PossibleCustomersScreen& signedOut = page();
        QVERIFY(control<QWidget>(u"prospects-signin"_s)->isVisible());
        QVERIFY(!signedOut.grid()->isVisible());
        shoot(signedOut, u"prospects-signed-out"_s);

        // Destroys the signed-out page, so signedOut must not be used from here on.
        PossibleCustomersScreen& screen = scored();
        QVERIFY(screen.grid()->isVisible());
        QVERIFY(!control<QWidget>(u"prospects-signin"_s)->isVisible());
        shoot(screen, u"prospects-cards"_s);
        // A search without a match hides the grid and shows a message of its own, separate from
        // the sign-in part.
        screen.searchField()->setText(u"no such customer"_s);
        QVERIFY(control<QWidget>(u"prospects-nobody"_s)->isVisible());
        QVERIFY(!screen.grid()->isVisible());
        shoot(screen, u"prospects-no-match"_s);
    }

    // A narrow page moves the rule and the send button to a second row rather than cutting them off.
    // Placed as the window places it: a child given the page area's size.
    void narrowPageKeepsTheControls()
    {
        signIn();
        test::await(world().hub.recomputeProspects(ClientData::of(world().crm())));
        QWidget area;
        area.resize(760, 820);
        // Owned by area through its parent, not by m_screen, so the control and card helpers
        // cannot be used in this test.
        auto* screen = new PossibleCustomersScreen({world().crm(), world().hub, world().tenant, world().store}, &area);
        screen->setGeometry(area.rect());
        area.show();
        // Delivers layout requests already posted, so that positions are not measured before the
        // first layout.
        QCoreApplication::sendPostedEvents();
        QWidget* send = screen->findChild<QWidget*>(u"send-reminders"_s);
        // Vertical centre in the coordinates of area, which makes widgets with different parents
        // comparable.
        const auto middle = [&](QWidget* widget) { return widget->mapTo(&area, widget->rect().center()).y(); };
        // The button's right edge must keep 26 pixels from the side: at a width of 760 it may
        // reach 734 at most.
        QTRY_VERIFY(send->mapTo(&area, QPoint(send->width(), 0)).x() <= area.width() - 26);
        QVERIFY(screen->findChild<QWidget*>(u"prospects-rule"_s)->mapTo(&area, QPoint(0, 0)).x() >= 26);
        QVERIFY(middle(send) > middle(screen->findChild<QWidget*>(u"prospects-select-all"_s)));
        shoot(area, u"prospects-narrow"_s);
        area.resize(1300, 820);
        screen->setGeometry(area.rect());
        // With 1300 pixels there is room for one row again, counted as such when the centres lie
        // within 3 pixels.
        QTRY_VERIFY(std::abs(middle(send) - middle(screen->findChild<QWidget*>(u"prospects-select-all"_s))) <= 3);
    }

    void pendingLinks()
    {
        PossibleCustomersScreen& screen = scored();
        LiveHub& hub = world().hub;
        const QString id = world().mock.server.fixture().featuredCustomer().id;
        // This page does not take links that start with "lead:"; it must leave the link pending
        // and open nothing.
        hub.setPendingOpen(u"lead:"_s + id);
        QCOMPARE(hub.pendingOpen(), std::optional(u"lead:"_s + id));
        QVERIFY(!screen.drawer());

        // Hidden by the search, opened all the same.
        screen.searchField()->setText(u"zzz"_s);
        // A "shop:" link belongs to this page, which opens the drawer and clears the link, so it
        // cannot open a second time.
        hub.setPendingOpen(u"shop:"_s + id);
        QCOMPARE(hub.pendingOpen(), std::nullopt);
        QVERIFY(screen.drawer());
        QCOMPARE(screen.drawer()->lead().id(), u"shop-"_s + id);

        // With no page alive the link stays in the hub, so the page built next has to pick it up
        // by itself.
        m_screen.reset();
        hub.setPendingOpen(u"shop:00000000-0000-0000-0000-000000000000"_s);
        PossibleCustomersScreen& fresh = page();
        // A link to an unknown customer is cleared as well, without a drawer; left pending, it
        // would be tried again.
        QCOMPARE(hub.pendingOpen(), std::nullopt);
        QVERIFY(!fresh.drawer());
    }

    void openButtonOpensTheDrawer()
    {
        PossibleCustomersScreen& screen = scored();
        const Prospect second = world().hub.prospects().at(1);
        card(second.id)->findChild<QPushButton*>(u"prospect-open"_s)->click();
        QVERIFY(screen.drawer());
        // The drawer works on leads, so the shop customer's id carries the "shop-" prefix there.
        QCOMPARE(screen.selected()->id(), u"shop-"_s + second.id);
        QTest::qWait(300); // slid in
        shoot(screen, u"prospects-drawer"_s);
    }

    void segmentsAndSteps()
    {
        PossibleCustomersScreen& screen = scored();
        auto* tabs = control<QWidget>(u"possible-customers-tabs"_s);
        // Buttons are found by position, 0 for the customers and 1 for the queue, and looked up on
        // each call.
        const auto segment = [&](int index) { return tabs->findChildren<QAbstractButton*>().at(index); };
        QCOMPARE(segment(0)->text(), u"Customers  "_s + QString::number(world().hub.prospects().size()));
        QCOMPARE(segment(1)->text(), u"Reminder queue  0"_s);
        // The segment counts queue entries whatever their content: two blank items give 2.
        world().hub.setQueue({ReminderItem{}, ReminderItem{}});
        QCOMPARE(segment(1)->text(), u"Reminder queue  2"_s);

        StepDriver::apply(u"queue-tab"_s, nullptr);
        QCOMPARE(screen.tab(), u"Queue"_s);
        QVERIFY(!control<QWidget>(u"prospects-customers"_s)->isVisible());
        // An unknown step must be ignored and leave the tab as it is.
        StepDriver::apply(u"something else"_s, nullptr);
        QCOMPARE(screen.tab(), u"Queue"_s);
        // Besides ticking the ready customers, this step returns to their tab, so the selection is
        // visible.
        StepDriver::apply(u"select-ready"_s, nullptr);
        QCOMPARE(screen.tab(), u"Customers"_s);
        QVERIFY(control<QWidget>(u"prospects-customers"_s)->isVisible());
        QSet<QString> ready;
        for (const Prospect& p : world().hub.prospects())
            if (!p.blocked)
                ready.insert(p.id);
        QCOMPARE(screen.checked(), ready);
        segment(1)->click();
        QCOMPARE(screen.tab(), u"Queue"_s);
        StepDriver::apply(u"customers-tab"_s, nullptr);
        QCOMPARE(screen.tab(), u"Customers"_s);
    }

    // Cards exist only around the rows in view, so every card's tick is findable where it shows.
    void gridBuildsWhatShows()
    {
        signIn();
        world().hub.setProspects(syntheticList(300));
        PossibleCustomersScreen& screen = page();
        ProspectGrid* grid = screen.grid();
        QVERIFY(grid->columns().count >= 2);
        // The limit of 40 is well under the 300 rows, so a grid that built a card per row would
        // fail here and again after the jump to the end.
        QVERIFY(grid->cards().size() < 40);
        QVERIFY(control<QToolButton>(u"check-p0000"_s));
        QVERIFY(!control<QToolButton>(u"check-p0299"_s));
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        QTRY_VERIFY(control<QToolButton>(u"check-p0299"_s));
        QVERIFY(grid->cards().size() < 40);
        // The last card ends inside the view: the grid's height came out right once the rows were seen.
        const ProspectCard* last = card(u"p0299"_s);
        QVERIFY(last->geometry().bottom() <= grid->viewport()->height());
        shoot(screen, u"prospects-scrolled"_s);

        // Cards left waiting when a search shows fewer rows answer to no prospect's name: a row's tick is
        // found on the card that shows it.
        screen.searchField()->setText(u"Customer 299"_s);
        QCOMPARE(grid->cards().size(), 1);
        // Searches all cards under the grid, waiting ones included. The pattern asks for at least
        // one character after the hyphen, so a tick without a prospect's id does not match.
        for (const QToolButton* tick : grid->findChildren<QToolButton*>(QRegularExpression(u"^check-."_s)))
            QVERIFY2(tick->parentWidget() == grid->cards().first(), qPrintable(tick->objectName()));
    }

    // Once the page has been idle, the cards for any place in the list exist: jumping there builds none.
    void idleGridHoldsTheCardsOfAJump()
    {
        signIn();
        world().hub.setProspects(syntheticList(300));
        PossibleCustomersScreen& screen = page();
        ProspectGrid* grid = screen.grid();
        // Lets the page do its idle work, which builds spare cards beyond those in view.
        QCoreApplication::processEvents();
        const QList<ProspectCard*> built = grid->findChildren<ProspectCard*>();
        QVERIFY(built.size() > grid->cards().size());
        QScrollBar* bar = grid->verticalScrollBar();
        // The stops are spread over the range at twenty-firsts of the maximum, so neither end is
        // among them.
        for (int step = 1; step <= 20; ++step) {
            bar->setValue(bar->maximum() * step / 21);
            // Compares the card pointers themselves, so one card built or deleted during a jump is
            // enough to fail.
            QCOMPARE(grid->findChildren<ProspectCard*>(), built);
        }
    }

    // After a jump the cards built for the first rows show rows far below; ticking, drafting and
    // marking a contact on one act for the row it shows.
    void scrolledCardsActForTheirRows()
    {
        signIn();
        QList<Prospect> list = syntheticList(300);
        for (Prospect& p : list)
            p.vehicle = u"Vehicle "_s + p.id; // each draft names its prospect
        world().hub.setProspects(list);
        PossibleCustomersScreen& screen = page();
        ProspectGrid* grid = screen.grid();
        // Remembers the first cards by pointer, to recognise one that is reused after the jump.
        const QList<ProspectCard*> built = grid->cards().values();
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() / 2);
        // Picks a reused card whose row is not on hold, because a held customer has its draft and
        // contact buttons disabled.
        const auto reused = std::find_if(grid->cards().begin(), grid->cards().end(), [&](const ProspectCard* shown) {
            return built.contains(shown) && !shown->prospect().blocked;
        });
        QVERIFY(reused != grid->cards().end());
        ProspectCard* card = *reused;
        // The map's key is the row, so the model tells independently which prospect the card
        // should show.
        const Prospect row = screen.model()->prospect(reused.key());
        // A row beyond the number of first cards proves that the card has moved on from its old
        // place.
        QVERIFY(reused.key() > built.size());
        QCOMPARE(card->prospect().id, row.id);
        QVERIFY(card->isVisibleTo(&screen));

        card->findChild<QToolButton*>(u"check-"_s + row.id)->click();
        QCOMPARE(screen.checked(), QSet<QString>{row.id});
        QVERIFY(card->checked());
        card->findChild<QPushButton*>(u"prospect-copy-draft"_s)->click();
        auto* sheet = screen.findChild<DraftSheet*>();
        QVERIFY(sheet);
        QCOMPARE(sheet->findChild<QPlainTextEdit*>(u"draft-text"_s)->toPlainText(),
                 prospects::draftText(row, ClientData::of(world().crm())));
        card->findChild<QPushButton*>(u"prospect-contacted"_s)->click();
        QCOMPARE(world().hub.contacts().keys(), QList{row.id});
        QCOMPARE(world().hub.toast(), std::optional(u"Marked "_s + row.customer->name + u" as contacted"_s));
    }

    // A focused button whose card is given another row does not keep the focus: it would act for a
    // customer the owner did not choose.
    void focusLeavesARecycledCard()
    {
        signIn();
        world().hub.setProspects(syntheticList(300));
        PossibleCustomersScreen& screen = page();
        // A widget has keyboard focus only in the active window, so the page is activated and
        // waited for first.
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        ProspectCard* first = screen.grid()->cards().first();
        auto* open = first->findChild<QPushButton*>(u"prospect-open"_s);
        open->setFocus();
        QVERIFY(open->hasFocus());
        QScrollBar* bar = screen.grid()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        // The card is still visible and shows another customer, so it was recycled; the lost focus
        // cannot be put down to a hidden card.
        QVERIFY(first->isVisible());
        QVERIFY(first->prospect().id != u"p0000"_s);
        QVERIFY(!open->hasFocus());
    }

    void backToTop()
    {
        signIn();
        world().hub.setProspects(syntheticList(300));
        PossibleCustomersScreen& screen = page();
        QScrollBar* bar = screen.grid()->verticalScrollBar();
        // Scrolls to the middle and reports whether the bar really moved. Without that, the checks
        // for 0 would pass on a list that never left the top.
        const auto scrolled = [&] {
            bar->setValue(bar->maximum() / 2);
            return bar->value() > 0;
        };
        QVERIFY(scrolled());
        ProspectCard* shown = screen.grid()->cards().first();
        shown->findChild<QToolButton*>(u"check-"_s + shown->prospect().id)->click();
        QVERIFY(bar->value() > 0); // a tick keeps the place
        // Changing the filter gives a different set of rows, so the old position means nothing and
        // the list returns to its start.
        control<QCheckBox>(u"prospects-ready-only"_s)->setChecked(true);
        QCOMPARE(bar->value(), 0);
        // The filtered list must still be long enough to scroll, or the search below would prove
        // nothing.
        QVERIFY(scrolled());
        screen.searchField()->setText(u"Customer 2"_s);
        QCOMPARE(bar->value(), 0);
    }
};

QUORVANE_TEST_MAIN(PossibleCustomersTest)
#include "tst_possiblecustomers.moc"

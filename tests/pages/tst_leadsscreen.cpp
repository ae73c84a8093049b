/*
 * Drives the leads page and its drawer as a user would, by clicks, search text and links, with
 * history answered by a mock server. Each test gets its own fixture in init, and page() builds and
 * shows a screen over that fixture's hub, tenant and store. What the screen does at once is
 * checked directly; what waits for an answer or an animation is polled with QTRY_VERIFY, which
 * keeps the event loop running. The fixture must outlive the screen, so cleanup takes them down in
 * that order.
 */
#include "core/tenant/AgentPreferences.h"
#include "hub/ClientData.h"
#include "hub/LiveHub.h"
#include "kit/Colors.h"
#include "kit/PageFade.h"
#include "pages/PageContext.h"
#include "pages/leads/LeadDrawer.h"
#include "pages/leads/LeadsListModel.h"
#include "pages/leads/LeadsScreen.h"
#include "support/TestMain.h"

#include "CallsFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>

using namespace quorvane;

namespace {

QString shopRow(const QString& id) { return QStringLiteral("shop-") + id; }

} // namespace

// The Leads page and its drawer over a website session on the mock server.
class LeadsScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::CallsFixture> m_world;
    // Declared after m_world, so that it is also destroyed before it if cleanup has not run.
    std::unique_ptr<LeadsScreen> m_screen;

    test::CallsFixture& world() { return *m_world; }
    CRM& signedIn() { return world().signedIn(true); }

    // The returned screen belongs to m_screen and is valid until the next call or cleanup. Calling
    // this again replaces the earlier screen.
    LeadsScreen& page(CRM& crm)
    {
        m_screen = std::make_unique<LeadsScreen>(PageContext{crm, world().hub, world().tenant, world().store});
        m_screen->resize(1180, 820);
        // isVisible() is true only for widgets inside a shown window, so the visibility checks
        // below depend on this call.
        m_screen->show();
        return *m_screen;
    }

    // Searches the whole list of the screen, not the filtered rows. If the customer is absent it
    // returns an empty lead, whose id then fails to match later.
    UnifiedLead featured(const LeadsScreen& screen)
    {
        const QString wanted = shopRow(world().data().featuredCustomer().id);
        // The local copy keeps begin, end and the found iterator on one list that lives until the
        // return.
        const QList<UnifiedLead> all = screen.all();
        const auto found = std::find_if(all.begin(), all.end(),
                                        [&](const UnifiedLead& lead) { return lead.id() == wanted; });
        return found == all.end() ? UnifiedLead() : *found;
    }

private Q_SLOTS:
    void init() { m_world = std::make_unique<test::CallsFixture>(); }
    void cleanup()
    {
        // The screen was built from objects of the world, so it has to go first.
        m_screen.reset();
        m_world.reset();
    }

    void listFiltersAndSearches()
    {
        LeadsScreen& screen = page(signedIn());
        const qsizetype total = screen.all().size();
        // An empty list would let the row checks below pass without showing anything.
        QVERIFY(total > 0);
        // The model holds at most 300 rows, while the chip's label gives the full count.
        QCOMPARE(screen.model()->rowCount(), int(std::min<qsizetype>(total, 300)));
        auto* all = screen.findChild<QPushButton*>(QStringLiteral("leads-filter-all"));
        const QString allText = all->text();
        QCOMPARE(allText, QStringLiteral("All  ") + QString::number(total));

        screen.findChild<QPushButton*>(QStringLiteral("leads-filter-new-leads"))->click();
        QCOMPARE(world().hub.leadFilter(), QStringLiteral("New leads"));
        // The filter is checked by the kind of each row, as the fixture's leads are not listed
        // here.
        for (int row = 0; row < screen.model()->rowCount(); ++row)
            QCOMPARE(screen.model()->lead(row).kind(), LeadKind::newLead);

        screen.searchField()->setText(QStringLiteral("no such customer anywhere"));
        QCOMPARE(screen.model()->rowCount(), 0);
        QVERIFY(screen.findChild<QWidget*>(QStringLiteral("leads-no-matches"))->isVisible());
        // Searching empties the rows but leaves the chip's number alone: it counts leads by filter
        // only.
        QCOMPARE(all->text(), allText);
    }

    // A chip's click moves the fills over and fades the list as it was out over the new one; each ends
    // as the last click asked.
    void filterChangeFadesTheListAndMovesTheFill()
    {
        LeadsScreen& screen = page(signedIn());
        // show() only asks for the window. This waits until it is really on screen, so the fade
        // starts from a page that has been displayed.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        const auto chip = [&](const char* name) { return screen.findChild<QPushButton*>(QLatin1String(name)); };
        chip("leads-filter-new-leads")->click();
        QCOMPARE(world().hub.leadFilter(), QStringLiteral("New leads"));
        // The fade is looked up on the parent of the card, the widget that holds the card with the
        // list inside.
        QWidget* card = screen.list()->parentWidget();
        QVERIFY(PageFade::running(*card->parentWidget()));
        // Lets the first change get under way, so that the second click has to take over from one
        // already begun.
        QTest::qWait(40);
        chip("leads-filter-existing-customers")->click();
        QTRY_VERIFY(!PageFade::running(*card->parentWidget()));
        QCOMPARE(world().hub.leadFilter(), QStringLiteral("Existing customers"));
        QCOMPARE(chip("leads-filter-existing-customers")->property("fill").value<QColor>(),
                 kit::faded(kit::blue, 0.30));
        // The New leads chip matters most here: it was chosen and then left in mid-change, and
        // must still end at the plain fill of the others.
        for (const char* other : {"leads-filter-all", "leads-filter-new-leads", "leads-filter-due-now"})
            QCOMPARE(chip(other)->property("fill").value<QColor>(), QColor(255, 255, 255, 13));
    }

    // The expected strength of the first row is firstProgress × (1 − progress), and that of the
    // newly opened row is progress. Half way from a full highlight gives 0.5 and 0.5; closing the
    // drawer at 0.25 leaves 1.0 × 0.75 = 0.75 and lights no other row.
    void highlightMovesFromTheRowOpenBefore_data()
    {
        QTest::addColumn<qreal>("firstProgress");
        QTest::addColumn<bool>("second"); // another row opened, else the drawer closed
        QTest::addColumn<qreal>("progress");
        QTest::addColumn<qreal>("first");
        QTest::addColumn<qreal>("other");
        QTest::newRow("to another, half way") << 1.0 << true << 0.5 << 0.5 << 0.5;
        QTest::newRow("to another, there") << 1.0 << true << 1.0 << 0.0 << 1.0;
        // The first row had reached only 0.4 when the selection moved on. It must fade from that
        // 0.4, as starting from 1.0 would make it jump.
        QTest::newRow("turned while it came") << 0.4 << true << 0.0 << 0.4 << 0.0;
        QTest::newRow("drawer closed") << 1.0 << false << 0.25 << 0.75 << 0.0;
    }
    void highlightMovesFromTheRowOpenBefore()
    {
        QFETCH(qreal, firstProgress);
        QFETCH(bool, second);
        QFETCH(qreal, progress);
        LeadsListModel model;
        ClientData crm;
        // Three leads, named lead-0 to lead-2 by the hub. The third is never selected and so shows
        // that unrelated rows stay at 0.
        for (int row = 0; row < 3; ++row) {
            CRMCustomer lead;
            lead.id = QString::number(row);
            crm.customers.append(lead);
        }
        model.setRows(LiveHub::unified(crm, AgentPreferences(), Instant::now()));
        model.setSelectedId(QStringLiteral("lead-0"));
        model.setHighlightProgress(firstProgress);
        // The order of the calls matters: the strength reached so far is what the old row fades
        // from, so the selection has to change after the first progress and before the second.
        model.setSelectedId(second ? std::optional(QStringLiteral("lead-1")) : std::nullopt);
        model.setHighlightProgress(progress);
        // QTEST reads the expected value from the column named here, which is why first and other
        // are not fetched above.
        QTEST(model.highlight(0), "first");
        QTEST(model.highlight(1), "other");
        QCOMPARE(model.highlight(2), 0.0);
    }

    void signedOutAsksToSignIn()
    {
        // Uses the mock's client without signing in, so the sign-in panel stands in place of the
        // list.
        LeadsScreen& screen = page(world().mock.client());
        QVERIFY(screen.findChild<QWidget*>(QStringLiteral("leads-signin"))->isVisible());
        QVERIFY(!screen.list()->isVisible());
    }

    void pendingLinks()
    {
        LeadsScreen& screen = page(signedIn());
        LiveHub& hub = world().hub;
        // Hidden by the filter and the search, found in the whole list all the same.
        hub.setLeadFilter(QStringLiteral("New leads"));
        screen.searchField()->setText(QStringLiteral("zzz"));
        const QString id = world().data().featuredCustomer().id;
        hub.setPendingOpen(QStringLiteral("shop:") + id);
        // The link is taken within the call itself: it is already cleared here, without the event
        // loop having run.
        QCOMPARE(hub.pendingOpen(), std::nullopt);
        QVERIFY(screen.drawer());
        QCOMPARE(screen.drawer()->lead().id(), shopRow(id));
        // Opening a lead by link leaves the filter and the search as they were, so the list is
        // still empty behind the drawer.
        QCOMPARE(screen.model()->rowCount(), 0);

        // A call link is not for this page, so it has to stay pending. It is cleared by hand
        // afterwards, to keep it out of the next step.
        hub.setPendingOpen(QStringLiteral("call:") + id);
        QCOMPARE(hub.pendingOpen(), std::optional<QString>(QStringLiteral("call:") + id));
        hub.setPendingOpen(std::nullopt);

        // Without closing first, the drawer from the earlier link would still be there and the
        // last check could not tell.
        screen.closeDrawer();
        hub.setPendingOpen(QStringLiteral("shop:00000000-0000-0000-0000-000000000000"));
        // A shop link that matches no lead is used up as well, so it cannot open something later;
        // it just brings no drawer.
        QCOMPARE(hub.pendingOpen(), std::nullopt);
        QVERIFY(!screen.drawer());
    }

    // Here the link is set before the screen exists, so no change signal can reach it. The screen
    // has to look for a waiting link itself by the time page() returns.
    void linkWaitingBeforeTheFirstShow()
    {
        world().hub.setPendingOpen(QStringLiteral("shop:") + world().data().featuredCustomer().id);
        LeadsScreen& screen = page(signedIn());
        QVERIFY(screen.drawer());
        QCOMPARE(world().hub.pendingOpen(), std::nullopt);
    }

    void drawerLoadsHistory()
    {
        LeadsScreen& screen = page(signedIn());
        screen.select(featured(screen));
        LeadDrawer* drawer = screen.drawer();
        // The answer needs the event loop, which has not run since select(), so the drawer must
        // still be loading at this point.
        QVERIFY(drawer->loading());
        QTRY_VERIFY(!drawer->loading());
        QCOMPARE(drawer->issue(), QString());
        QVERIFY(drawer->detail());
        const qsizetype visits = world().data().visits(world().data().featuredCustomer()).size();
        // The drawer shows one widget for each visit, up to the 12 that leads::visitCards allows.
        QCOMPARE(drawer->findChildren<QWidget*>(QStringLiteral("lead-visit")).size(), std::min<qsizetype>(visits, 12));
    }

    // The reminder is asked in the opened chat; the call link leads to the Calls page; nothing calls.
    void drawerActions()
    {
        LeadsScreen& screen = page(signedIn());
        // The spy must be connected before the click, or the signal would be missed.
        QSignalSpy chat(&screen, &LeadsScreen::chatRequested);
        // Kept as a copy, because the record is used again at the end, after other leads have been
        // selected.
        UnifiedLead lead = featured(screen);
        screen.select(lead);
        LeadDrawer* drawer = screen.drawer();
        auto* draft = drawer->findChild<QPushButton*>(QStringLiteral("lead-draft-reminder"));
        QVERIFY(draft->isEnabled());
        QVERIFY(!drawer->findChild<QPushButton*>(QStringLiteral("lead-call"))->isEnabled());
        draft->click();
        QCOMPARE(chat.size(), 1);
        // The line reaches the chat some time after the click, so the chat is read afresh on each
        // try.
        QTRY_VERIFY(std::any_of(world().hub.chat().begin(), world().hub.chat().end(), [&](const ChatLine& line) {
            return line.role == u"You" && line.text == QStringLiteral("Draft a reminder for ") + lead.name();
        }));

        // A website lead that has called: the first of its calls gives the link.
        const QList<UnifiedLead> all = screen.all();
        const CRMSnapshot::Calls& calls = world().mock.crm().refresher().snapshot().calls;
        // lead() is tested first because shop customers have no website record to take an id from.
        const auto called = std::find_if(all.begin(), all.end(), [&](const UnifiedLead& candidate) {
            return candidate.lead() && std::any_of(calls.begin(), calls.end(), [&](const CRMCall& call) {
                       return call.customer_id == candidate.lead()->id;
                   });
        });
        // QSKIP leaves the function here, so the steps below run only if the fixture has such a
        // lead.
        if (called == all.end())
            QSKIP("the fixture has no website lead with a call");
        screen.select(*called);
        auto* lastCall = screen.drawer()->findChild<QPushButton*>(QStringLiteral("lead-last-call"));
        // isVisibleTo() asks whether the button would show if the drawer did, so the drawer's own
        // state on screen plays no part.
        QVERIFY(lastCall->isVisibleTo(screen.drawer()));
        QVERIFY(lastCall->text().startsWith(u"Last call "));
        lastCall->click();
        QCOMPARE(world().store.page(), QStringLiteral("Calls"));

        // The same customer opted out.
        ClientData optedOut;
        optedOut.shopCustomers = {*lead.shop()};
        // The record differs from the one used at the start only in this flag, so the disabled
        // button can be put down to it.
        optedOut.shopCustomers.first().opt_out = true;
        screen.closeDrawer();
        screen.select(LiveHub::unified(optedOut, AgentPreferences(), Instant::now()).first());
        QVERIFY(!screen.drawer()->findChild<QPushButton*>(QStringLiteral("lead-draft-reminder"))->isEnabled());
    }

    void failingHistoryGivesTheSentence()
    {
        LeadsScreen& screen = page(signedIn());
        // Set after the page is built and before the drawer opens, so the list is already there
        // and only the history request meets the error.
        world().mock.server.setOverride("GET", QStringLiteral("/api/crm/customers"),
                                        test::MockAccount::canned(500, "application/json", R"({"error":"boom"})"));
        screen.select(featured(screen));
        LeadDrawer* drawer = screen.drawer();
        QTRY_VERIFY(!drawer->loading());
        // The start and the end of the sentence are checked apart, leaving the detail between them
        // free; on a failure the whole text is printed.
        QVERIFY2(drawer->issue().startsWith(u"Invoice history unavailable (server error 500"),
                 qPrintable(drawer->issue()));
        QVERIFY(drawer->issue().endsWith(u")."));
        QCOMPARE(drawer->findChild<QLabel*>(QStringLiteral("lead-history-issue"))->text(), drawer->issue());
        QVERIFY(!drawer->detail());
    }

    // A drawer closed while its history is held back ends the request; nothing lands later, and
    // the next drawer of the same lead asks afresh.
    void closedDrawerAbortsItsHistory()
    {
        LeadsScreen& screen = page(signedIn());
        world().mock.server.setDelay("GET", QStringLiteral("/api/crm/customers"), 300);
        screen.select(featured(screen));
        // A QPointer turns null when its widget is deleted. The drawer may go some time after
        // closeDrawer(), hence the polling below.
        QPointer<LeadDrawer> drawer = screen.drawer();
        QVERIFY(drawer->loading());
        screen.closeDrawer();
        QTRY_VERIFY(!drawer);
        // The answer was held for 300 ms, so after 500 ms a request still alive would have
        // delivered it.
        QTest::qWait(500); // past the held answer
        QVERIFY(!screen.drawer());

        world().mock.server.setDelay("GET", QStringLiteral("/api/crm/customers"), 0);
        // The same lead is opened again without the delay: the ended request must not stand in for
        // a new one, and this drawer has to get its detail.
        screen.select(featured(screen));
        QTRY_VERIFY(!screen.drawer()->loading());
        QVERIFY(screen.drawer()->detail());
    }
};

QUORVANE_TEST_MAIN(LeadsScreenTest)
#include "account/Refresher.h"
#include "tst_leadsscreen.moc"

/*
 * Tests RootController, which ties the account, the tenant, the hub and the window state together.
 * Its identity comes from the sign-in phase, the address and the email, and when it changes the
 * tenant switches first, the hub next and click-to-call last. Notices, shortcuts, activation and
 * scripted steps enter through it and are read back from the hub's toast, feed and chat, from
 * ShellState or from the store. Many tests call start() themselves because what happens before or
 * after it matters. Those that need time or network to stand still use ManualClock and the mock's
 * settle().
 */
#include "ShellWorld.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Store.h"
#include "platform/NotificationBus.h"
#include "selftest/StepDriver.h"
#include "shell/RootController.h"
#include "support/TestMain.h"

#include <QSignalSpy>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// A controller over a world of its own, its hub separate from the world's.
struct RootWorld : ShellWorld {
    // The controller is built from members of the base, which C++ constructs first and destroys
    // last, so whatever it refers to outlives it.
    RootController root{store, crm(), tenant, *settings, sound, keychain};
};

// Sets the fields the expand steps look at, kind and detail. The id is left as ChatLine makes it,
// and the tests read it back from the line.
ChatLine line(const QString& text, std::optional<QString> kind, std::optional<QString> detail)
{
    ChatLine result;
    result.role = QStringLiteral("Tevo");
    result.text = text;
    result.kind = std::move(kind);
    result.detail = std::move(detail);
    return result;
}

// Counts log entries that mention customers as the sign of a refresh. Callers compare the count
// before and after, so its absolute value does not matter.
qsizetype refreshes(const QStringList& log)
{
    return std::count_if(log.begin(), log.end(), [](const QString& entry) { return entry.contains(u"customers"); });
}

} // namespace

class TestRootController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signedInIdentityCarriesTheTrimmedLowerCaseEmail_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("trailing space") << QStringLiteral("Owner@Mock.Quorvane.TEST ");
        QTest::newRow("trailing newline") << QStringLiteral("OWNER@mock.quorvane.test\n");
    }
    void signedInIdentityCarriesTheTrimmedLowerCaseEmail()
    {
        QFETCH(QString, typed);
        RootWorld world;
        world.signIn();
        // Set after the sign-in, so the identity has to follow the session's present email and not
        // one kept from signing in.
        world.crm().session().setEmail(typed);
        // Asked of the client rather than written out, because the host belongs to the mock. The
        // fixed part of the path is checked on its own below.
        const QString address = world.crm().apiURL(QStringLiteral("/")).toString();
        QVERIFY(address.endsWith(u"/api/v1/client/"));
        QCOMPARE(world.root.identity(),
                 QStringLiteral("client:") + address + QStringLiteral("|owner@mock.quorvane.test"));
    }

    void unusableBaseUsesTheAccountKey()
    {
        RootWorld world;
        world.signIn();
        world.crm().setBaseURL(QStringLiteral("ftp://shop.example"));
        // If the new address ends the session, the identity is a local one and the comparison
        // below would test the wrong case.
        if (world.crm().session().phase() != CRMPhase::signedIn)
            QSKIP("the client signs out when its address changes");
        // An ftp address gives no usable client address, so the account key stands in its place.
        // The prefix and the email part stay as they were.
        QCOMPARE(world.root.identity(),
                 QStringLiteral("client:") + world.crm().account() + u'|' + QStringLiteral("owner@mock.quorvane.test"));
    }

    void identityOutsideSignedInIsLocal()
    {
        RootWorld world;
        // An email alone must not make a client identity: while nobody is signed in, the business
        // id is used and the email is ignored.
        world.crm().session().setEmail(QStringLiteral("someone@example.com"));
        const QString local = QStringLiteral("local:") + world.store.workspace().business.id.text();
        QCOMPARE(world.root.identity(), local);
        // Holds only if the id is already in upper case. An id "ab" would turn "local:ab" into
        // "LOCAL:AB" and then "local:AB", which differs.
        QCOMPARE(local, local.toUpper().replace(QStringLiteral("LOCAL:"), QStringLiteral("local:")));
    }

    void pageFallsBackToHome_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("page");
        QTest::newRow("in table") << QStringLiteral("Products & Services") << QStringLiteral("Products & Services");
        QTest::newRow("unknown") << QStringLiteral("Nowhere") << QStringLiteral("Tevo");
        // Names are matched exactly. Unlike the palette's search, "calls" does not find Calls here
        // and falls back to the home page.
        QTest::newRow("case differs") << QStringLiteral("calls") << QStringLiteral("Tevo");
        QTest::newRow("empty") << QString() << QStringLiteral("Tevo");
    }
    void pageFallsBackToHome()
    {
        QFETCH(QString, name);
        QFETCH(QString, page);
        RootWorld world;
        world.store.setPage(name);
        QCOMPARE(pageName(world.root.page()), page);
        // The fallback is the controller's reading alone: the store keeps the unknown name as it
        // was given.
        QCOMPARE(world.store.page(), name);
    }

    void identityChangeSwitchesTenantThenHubThenClickToCall()
    {
        RootWorld world;
        // Switched on first, because the signal this test listens for reports a change and start()
        // is expected to switch it off.
        world.crm().setClickToCall(true);
        QStringList trail;
        // Each entry records whether the hub had already switched when the signal came. A plain
        // "tenant" means that the hub still had its old identity, so the tenant went first.
        connect(&world.tenant, &TenantStore::identityChanged, &world.root, [&](const QString& identity) {
            trail << (world.root.hub().identity() == identity ? QStringLiteral("tenant+hub")
                                                              : QStringLiteral("tenant"));
        });
        connect(&world.crm(), &CRM::clickToCallChanged, &world.root, [&] {
            trail << (world.root.hub().identity() == world.root.identity() ? QStringLiteral("call+hub")
                                                                           : QStringLiteral("call"));
        });
        world.root.start();
        // "call+hub" shows that click-to-call was reset once the hub had the new identity. The
        // exact list also rules out a step that runs twice.
        QCOMPARE(trail, (QStringList{QStringLiteral("tenant"), QStringLiteral("call+hub")}));
        QVERIFY(!world.crm().clickToCall());

        trail.clear();
        world.signIn();
        QVERIFY(world.root.hub().identity().startsWith(u"client:"));
        QCOMPARE(world.tenant.identity(), world.root.hub().identity());
        // Just the first entry is compared: the tenant must again lead, whatever else signing in
        // adds to the trail.
        QCOMPARE(trail.value(0), QStringLiteral("tenant"));
    }

    void rulesTakeTheLargerGap_data()
    {
        QTest::addColumn<std::optional<QString>>("serverGap");
        QTest::addColumn<bool>("hasRules");
        QTest::addColumn<int>("gap");
        // The shop's own gap is 90 days in every row and the larger one wins: max(90, 120) is 120,
        // while the server's 30 in the next row leaves 90.
        QTest::newRow("server 120") << std::optional<QString>(QStringLiteral("120")) << true << 120;
        QTest::newRow("server 30") << std::optional<QString>(QStringLiteral("30")) << true << 90;
        QTest::newRow("no rules") << std::optional<QString>() << false << 90;
        QTest::newRow("no gap") << std::optional<QString>() << true << 90;
        // Text that is not a number counts as no gap, and a decimal is cut, not rounded: "150.7"
        // gives 150.
        QTest::newRow("not a number") << std::optional<QString>(QStringLiteral("soon")) << true << 90;
        QTest::newRow("decimal") << std::optional<QString>(QStringLiteral("150.7")) << true << 150;
    }
    void rulesTakeTheLargerGap()
    {
        QFETCH(std::optional<QString>, serverGap);
        QFETCH(bool, hasRules);
        QFETCH(int, gap);
        AgentPreferences preferences;
        preferences.annualContactLimit = 3;
        preferences.minimumContactDays = 90;
        // Two things can be absent: the rules as a whole, or the gap within them. The table has a
        // row for each, and both fall back to the shop's gap.
        std::optional<ShopTevoRules> server;
        if (hasRules) {
            server.emplace();
            if (serverGap)
                server->min_gap_days = Loose(serverGap);
        }
        QCOMPARE(RootController::rules(preferences, server), (ProspectRules{3, gap}));
    }

    void enteringSignedInToastsTheCompany()
    {
        RootWorld world;
        world.root.start();
        // What the client knows at the moment it enters signedIn; the company may arrive only later.
        QString expected;
        connect(&world.crm().session(), &AccountSession::phaseChanged, &world.root, [&] {
            // The empty check keeps the first entry into signedIn. Later phase changes may find a
            // company name that was not yet known when the toast was made.
            if (world.crm().session().phase() == CRMPhase::signedIn && expected.isEmpty())
                expected = world.crm().refresher().snapshot().companyName.isEmpty()
                               ? world.crm().host()
                               : world.crm().refresher().snapshot().companyName;
        });
        world.signIn();
        QVERIFY(!expected.isEmpty());
        QCOMPARE(world.root.hub().toast(), QStringLiteral("Connected to ") + expected);
    }

    void alreadySignedInAtStartShowsNoToast()
    {
        RootWorld world;
        world.signIn();
        // The world's own controller was built before the sign-in. This second one is created with
        // the session already signed in, so start() sees no entry into that phase and shows no
        // toast.
        RootController root(world.store, world.crm(), world.tenant, *world.settings, world.sound, world.keychain);
        root.start();
        QVERIFY(!root.hub().toast());
        QVERIFY(root.hub().identity().startsWith(u"client:"));
    }

    void noticeIsEchoedOnce_data()
    {
        QTest::addColumn<int>("earlier");
        QTest::newRow("first") << 0;
        // Forty local events fill the feed's limit for them, so the echo has to push one out.
        QTest::newRow("forty before") << 40;
    }
    void noticeIsEchoedOnce()
    {
        QFETCH(int, earlier);
        RootWorld world;
        world.signIn();
        world.root.start();
        LiveHub& hub = world.root.hub();
        // Gives every event its own id and an earlier time, from -1000 downwards, so the notice is
        // the newest and must come first.
        for (int index = 0; index < earlier; ++index)
            hub.postLocal(FeedEvent{QStringLiteral("local-%1").arg(index), QStringLiteral("star"), Tint::Blue,
                                    QStringLiteral("older"), QString(), Instant::now().advanced(-1000 - index),
                                    QStringLiteral("Tevo"), false});
        // Counts local events alone, since a signed-in hub may also have events from the account
        // in its feed.
        const auto local = [&] {
            qsizetype count = 0;
            for (const FeedEvent& event : hub.feed())
                count += event.isLocal();
            return count;
        };
        const qsizetype before = local();
        // Set before the notice, because the echoed event has to carry the page that was open when
        // the notice came.
        world.store.setPage(QStringLiteral("Calls"));
        world.tenant.setNotice(QStringLiteral("Preferences saved"));
        // Already blank when setNotice() returns: the controller takes the notice within the call,
        // so the checks below need no wait.
        QCOMPARE(world.tenant.notice(), QString());
        QCOMPARE(hub.toast(), QStringLiteral("Preferences saved"));
        // With 40 earlier events, min(40 + 1, 40) stays at 40. With room left, the count grows by
        // exactly one, so the notice is not echoed twice.
        QCOMPARE(local(), std::min<qsizetype>(before + 1, 40));
        QCOMPARE(hub.feed().first().title, QStringLiteral("Preferences saved"));
        const FeedEvent& echo = *std::find_if(hub.feed().begin(), hub.feed().end(), [](const FeedEvent& event) {
            return event.title == u"Preferences saved";
        });
        QCOMPARE(echo.icon, QStringLiteral("checkmark.circle.fill"));
        QCOMPARE(echo.page, QStringLiteral("Calls"));
        QVERIFY(!echo.isNew);
        // The chat line is labelled Settings and links there, although the feed event above points
        // to Calls.
        QCOMPARE(hub.chat().last().text, QStringLiteral("Settings · Preferences saved"));
        QCOMPARE(hub.chat().last().link, QStringLiteral("page:Settings"));
    }

    void emptyNoticeChangesNothing()
    {
        RootWorld world;
        world.root.start();
        // A copy taken after start(), so that whatever starting adds to the feed is not blamed on
        // the empty notice.
        const auto feed = world.root.hub().feed();
        world.tenant.setNotice(QString());
        QVERIFY(!world.root.hub().toast());
        QCOMPARE(world.root.hub().feed(), feed);
    }

    void activationRefreshesAfterTwentySeconds_data()
    {
        QTest::addColumn<double>("after");
        QTest::addColumn<bool>("refreshed");
        // The limit is strict: an age of exactly 20 seconds is still fresh, and 21 is stale.
        QTest::newRow("20 s") << 20.0 << false;
        QTest::newRow("21 s") << 21.0 << true;
    }
    void activationRefreshesAfterTwentySeconds()
    {
        QFETCH(double, after);
        QFETCH(bool, refreshed);
        RootWorld world;
        world.signIn();
        world.root.start();
        // Lets the refreshes from signing in and starting finish. Until then the last refresh may
        // have no time to read, and late requests would be counted as caused by the activation.
        QVERIFY(world.mock.settle());
        // Starts the clock at the last refresh, so that advancing it by 21 makes the data exactly
        // 21 seconds old however long the test itself took.
        ManualClock clock(ManualClock::at(world.crm().refresher().lastRefresh()->toDateTime()));
        clock.advance(std::chrono::duration<double>(after));
        world.mock.server.clearRequests();
        const qsizetype before = refreshes(world.crm().requestLog());
        world.root.activated();
        // The requests run on after activated() returns, so they have to finish before the log is
        // counted.
        QVERIFY(world.mock.settle());
        QCOMPARE(refreshes(world.crm().requestLog()) > before, refreshed);
    }

    void activationSignedOutNeverRefreshes()
    {
        RootWorld world;
        world.root.start();
        world.root.activated();
        QVERIFY(!world.crm().refresher().refreshing());
        // Signed out, activation sends no request at all, even though no refresh has ever been
        // made and the data could count as stale.
        QVERIFY(world.crm().requestLog().isEmpty());
    }

    void windowStateStartsWithTheChatOpen()
    {
        // Declared before the world so that the controller is built under the held clock. With a
        // running clock the two times compared at the end would differ slightly.
        ManualClock clock;
        RootWorld world;
        const ShellState& shell = world.root.shell();
        QVERIFY(shell.chatOpen());
        QVERIFY(!shell.palette() && !shell.activityOpen());
        QCOMPARE(shell.activitySeen(), Instant::now());
    }

    void shortcuts_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("chatOpen");
        QTest::addColumn<Shortcut>("shortcut");
        QTest::addColumn<bool>("chatAfter");
        QTest::addColumn<int>("chatFocus");
        QTest::addColumn<int>("searchFocus");
        // On the home page the shortcut asks for the focus and leaves the chat panel closed. On
        // other pages the panel has to open before the focus is of use.
        QTest::newRow("/ on home") << QStringLiteral("Tevo") << false << Shortcut::focusChat << false << 1 << 0;
        QTest::newRow("/ elsewhere") << QStringLiteral("Calls") << false << Shortcut::focusChat << true << 1 << 0;
        // Closing the chat asks for no focus, while opening it with the same key does.
        QTest::newRow("j closing") << QStringLiteral("Calls") << true << Shortcut::toggleChat << false << 0 << 0;
        QTest::newRow("j opening") << QStringLiteral("Calls") << false << Shortcut::toggleChat << true << 1 << 0;
        QTest::newRow("f") << QStringLiteral("Leads") << false << Shortcut::focusSearch << false << 0 << 1;
    }
    void shortcuts()
    {
        QFETCH(QString, page);
        QFETCH(bool, chatOpen);
        QFETCH(Shortcut, shortcut);
        QFETCH(bool, chatAfter);
        QFETCH(int, chatFocus);
        QFETCH(int, searchFocus);
        RootWorld world;
        world.store.setPage(page);
        ShellState& shell = world.root.shell();
        shell.setChatOpen(chatOpen);
        // The spies come after the chat is set up, so a request made by that setup would not be
        // counted.
        QSignalSpy chatRequests(&shell, &ShellState::chatFocusRequested);
        QSignalSpy searchRequests(&shell, &ShellState::searchFocusRequested);
        // Sent over the bus without start() having run, so the controller has to listen to
        // shortcuts from its construction.
        Q_EMIT NotificationBus::instance().tevoShortcut(shortcut);
        QCOMPARE(shell.chatOpen(), chatAfter);
        QCOMPARE(chatRequests.size(), chatFocus);
        QCOMPARE(searchRequests.size(), searchFocus);
    }

    void addShortcutOpensTheSheetOnProducts()
    {
        RootWorld world;
        world.root.shortcut(Shortcut::addService);
        QCOMPARE(world.store.page(), QStringLiteral("Products & Services"));
        // One shortcut does two things: it changes the page to Products & Services and opens the
        // add sheet there.
        QVERIFY(world.root.addSheet());
        world.root.shortcut(Shortcut::refresh);
        QCOMPARE(world.root.hub().toast(), QStringLiteral("Refreshing…"));
    }

    void onlyMenuNavigationJumpsTheMarker()
    {
        RootWorld world;
        // The signal's argument tells how the marker moves: false makes it jump, as after menu
        // navigation, and true lets it glide, as after a change in the store.
        QSignalSpy changes(&world.root, &RootController::pageChanged);
        world.root.navigate(Page::calls);
        QCOMPARE(world.store.page(), QStringLiteral("Calls"));
        QVERIFY(world.root.page() == Page::calls);
        world.store.setPage(QStringLiteral("Stats"));
        // The same page again changes nothing, so it glides or jumps nowhere.
        world.root.navigate(Page::stats);
        // Three calls but two signals, since the last one asked for the page that was already
        // open.
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.at(0).at(0).toBool(), false);
        QCOMPARE(changes.at(1).at(0).toBool(), true);
    }

    void signInRuleOpensTheSheetWithoutEmail()
    {
        RootWorld world;
        world.crm().session().setEmail(QString());
        world.root.start();
        QVERIFY(world.root.signIn());

        // A world of its own, because start() has already opened the sheet in the first one.
        RootWorld stored;
        stored.crm().session().setEmail(QStringLiteral("owner@mock.quorvane.test"));
        stored.root.start();
        QVERIFY(!stored.root.signIn());
    }

    void pageStepOutsideTheTable()
    {
        RootWorld world;
        // The step hands its name to the store unchecked, so a name outside the page table is kept
        // there while the controller shows the home page.
        StepDriver::apply(QStringLiteral("page:Back Office"), &world.root);
        QCOMPARE(world.store.page(), QStringLiteral("Back Office"));
        QVERIFY(world.root.page() == Page::tevo);
    }

    void expandSteps_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("withMatch");
        QTest::newRow("last, match") << QStringLiteral("expand-last") << true;
        QTest::newRow("last, none") << QStringLiteral("expand-last") << false;
        QTest::newRow("briefing, match") << QStringLiteral("expand-briefing") << true;
        QTest::newRow("briefing, none") << QStringLiteral("expand-briefing") << false;
    }
    void expandSteps()
    {
        QFETCH(QString, step);
        QFETCH(bool, withMatch);
        RootWorld world;
        LiveHub& hub = world.root.hub();
        const bool last = step == u"expand-last";
        // The two steps look for different things: "expand-last" for a line with a detail,
        // "expand-briefing" for the kind "briefing".
        const auto matching = [&](const QString& text) {
            return last ? line(text, std::nullopt, QStringLiteral("due"))
                        : line(text, QStringLiteral("briefing"), std::nullopt);
        };
        // Has another kind and no detail, so it matches neither step.
        const ChatLine plain = line(QStringLiteral("plain"), QStringLiteral("sync"), std::nullopt);
        const ChatLine match = matching(QStringLiteral("newer"));
        // The plain line comes last to show that the search goes back past it. It stops at "newer"
        // and leaves "older" closed.
        const LiveHub::Chat chat = withMatch ? LiveHub::Chat{matching(QStringLiteral("older")), match, plain}
                                             : LiveHub::Chat{plain, plain};
        hub.setChat(chat);
        StepDriver::apply(step, &world.root);
        // Without a match the set stays empty: the step does not settle for the last line of the
        // chat.
        QCOMPARE(hub.expanded(), withMatch ? LiveHub::Expanded{match.id} : LiveHub::Expanded{});
    }
};

QUORVANE_TEST_MAIN(TestRootController)
#include "tst_rootcontroller.moc"

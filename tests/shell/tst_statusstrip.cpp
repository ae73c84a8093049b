/*
 * Checks the status strip in two ways. The dot, title and detail are static functions of a State
 * value, so a table of hand-built states covers their wording without a widget. The other tests
 * build a strip on a ShellWorld and a ShellState, click its buttons and watch the flags, the
 * badge, the sign-in button and the spinner change. The strip is not shown by the tests
 * themselves, so they ask isHidden(), which reports a child's own state, and not isVisible(),
 * which needs visible parents.
 */
#include "ShellWorld.h"

#include "account/CRM.h"
#include "account/Refresher.h"
#include "hub/ClientData.h"
#include "shell/ShellState.h"
#include "shell/StatusStrip.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

using namespace quorvane;
using namespace quorvane::test;
using State = StatusStrip::State;
using Phase = CRMPhase;

// Lets a State be stored in a QVariant, which the test table needs for its state column.
Q_DECLARE_METATYPE(quorvane::StatusStrip::State)

namespace {

// Fills the fields by position, so the order must match the struct: phase, relogging, company,
// host, message, issues, last refresh. Without a last refresh the detail line reads as still
// loading.
State signedIn(QMap<QString, QString> issues = {}, std::optional<Instant> lastRefresh = std::nullopt)
{
    return {Phase::signedIn,   false,      QStringLiteral("Lakeshore Auto"), QStringLiteral("app.quorvane.com"), {},
            std::move(issues), lastRefresh};
}

} // namespace

class TestStatusStrip : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<Tint>("dot");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");

        const Instant now = Instant::now();
        const QString fresh = QStringLiteral("Updated 5 min. ago · refreshes every minute");
        QTest::newRow("signed in, no refresh yet")
            << signedIn() << Tint::Green << u"Lakeshore Auto · Live"_qs << u"Loading your data…"_qs;
        State unnamed = signedIn({}, now.advanced(-300));
        unnamed.companyName.clear();
        QTest::newRow("no company name") << unnamed << Tint::Green << u"app.quorvane.com · Live"_qs << fresh;
        // The map sorts its keys, so bookings comes before calls although calls is listed first.
        // Issues turn the dot orange but leave the title at Live.
        QTest::newRow("issues in source order")
            << signedIn({{u"calls"_qs, u"timed out"_qs}, {u"bookings"_qs, u"HTTP 500"_qs}}, now.advanced(-300))
            << Tint::Orange << u"Lakeshore Auto · Live"_qs << fresh + u"  —  bookings HTTP 500 · calls timed out"_qs;
        // Keys compare by character code, where a capital C comes before a small c, so Calls is
        // listed ahead of cache.
        QTest::newRow("capitals before the cache")
            << signedIn(
                   {{u"cache"_qs, u"Showing last saved data while checking server."_qs}, {u"Calls"_qs, u"offline"_qs}})
            << Tint::Orange << u"Lakeshore Auto · Live"_qs
            << u"Loading your data…  —  Calls offline · cache Showing last saved data while checking server."_qs;
        // Logging in again changes only the title; the dot stays green because the phase is still
        // signed in.
        State relogging = signedIn();
        relogging.relogging = true;
        QTest::newRow("relogging while signed in")
            << relogging << Tint::Green << u"Connecting to Quorvane…"_qs << u"Loading your data…"_qs;
        QTest::newRow("signing in, no message")
            << State{Phase::working, false, {}, u"app.quorvane.com"_qs, {}, {}, {}} << Tint::Grey
            << u"Connecting to Quorvane…"_qs << u"Your data loads automatically once you sign in."_qs;
        QTest::newRow("signing in, a message")
            << State{Phase::working, false, {}, u"app.quorvane.com"_qs, u"Signing in…"_qs, {}, {}} << Tint::Grey
            << u"Connecting to Quorvane…"_qs << u"Signing in…"_qs;
        // The company and the issue are filled in on purpose: in this phase neither may reach the
        // text or colour the dot.
        QTest::newRow("not deployed, stale issues ignored")
            << State{Phase::notDeployed, false, u"Lakeshore Auto"_qs, {}, {}, {{u"calls"_qs, u"x"_qs}}, {}}
            << Tint::Grey << u"Not connected · sign in with your Quorvane client login"_qs
            << u"Your data loads automatically once you sign in."_qs;
    }
    void texts()
    {
        QFETCH(State, state);
        ManualClock clock;
        // The table was filled earlier, so the refresh time is set again to 300 seconds before the
        // present, which gives the expected 5 minutes. A state without a refresh stays without
        // one.
        state.lastRefresh = state.lastRefresh ? std::optional(Instant::now().advanced(-300)) : std::nullopt;
        QFETCH(Tint, dot);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        QCOMPARE(StatusStrip::dot(state), dot);
        QCOMPARE(StatusStrip::title(state), title);
        QCOMPARE(StatusStrip::detail(state), detail);
    }

    void badgeCountsUnseenWithoutCap()
    {
        ShellWorld world;
        world.hub.activate(QStringLiteral("local:1C6B6C8A-7B0F-4B43-9D4E-0F5C7B3A2E11"), &world.vault);
        ShellState shell;
        StatusStrip strip(world.crm(), world.hub, shell);
        strip.resize(1100, 60);
        auto* badge = strip.findChild<QLabel*>(QStringLiteral("activity-badge"));
        QVERIFY(badge);
        QVERIFY(badge->isHidden());

        ClientData data;
        const Instant now = Instant::now();
        test::await(world.hub.rebuild(data)); // the first rebuild after an identity only learns
        // The calls lie 60 to 720 seconds back, well after the seen time of 3,600 seconds ago set
        // below, so all 12 count as unseen.
        for (int i = 0; i < 12; ++i) {
            CRMCall call;
            call.id = QStringLiteral("c%1").arg(i);
            call.created_at = now.advanced(-60.0 * (i + 1)).toDateTime().toString(Qt::ISODate);
            data.calls.append(call);
        }
        shell.setActivitySeen(now.advanced(-3600));
        test::await(world.hub.rebuild(data));
        QCOMPARE(world.hub.unseenActivity(shell.activitySeen()), 12);
        QVERIFY(!badge->isHidden());
        QCOMPARE(badge->text(), u"12"_qs);
        shoot(strip, u"strip-activity"_qs);

        // Opening and closing both mark everything seen.
        auto* toggle = strip.findChild<QPushButton*>(QStringLiteral("activity-toggle"));
        toggle->click();
        QVERIFY(shell.activityOpen());
        QCOMPARE(world.hub.unseenActivity(shell.activitySeen()), 0);
        QVERIFY(badge->isHidden());
        // Moves the seen time back by an hour so that the calls are unseen again; otherwise the
        // closing click would have nothing to clear.
        shell.setActivitySeen(now.advanced(-3600));
        toggle->click();
        QVERIFY(!shell.activityOpen());
        QCOMPARE(world.hub.unseenActivity(shell.activitySeen()), 0);
    }

    void controlsSetTheFlags()
    {
        ShellWorld world;
        ShellState shell;
        StatusStrip strip(world.crm(), world.hub, shell);
        // Read first, so the check holds whichever way the chat flag starts.
        const bool chat = shell.chatOpen();
        strip.findChild<QPushButton*>(QStringLiteral("strip-chat"))->click();
        QCOMPARE(shell.chatOpen(), !chat);
        strip.findChild<QPushButton*>(QStringLiteral("strip-search"))->click();
        QVERIFY(shell.palette());
    }

    void signInOnlyWhileOut()
    {
        ShellWorld world;
        ShellState shell;
        StatusStrip strip(world.crm(), world.hub, shell);
        strip.resize(1100, 60);
        auto* signIn = strip.findChild<QPushButton*>(QStringLiteral("strip-sign-in"));
        QVERIFY(!signIn->isHidden());
        QSignalSpy asked(&strip, &StatusStrip::signInRequested);
        signIn->click();
        QCOMPARE(asked.count(), 1);
        shoot(strip, u"strip-signed-out"_qs);

        world.signIn();
        QVERIFY(signIn->isHidden());
        // The expected text is computed from the same account, so this pins that the label follows
        // the state, and the wording is left to the table above.
        QCOMPARE(strip.findChild<QLabel*>(QStringLiteral("strip-title"))->text(),
                 StatusStrip::title(StatusStrip::State::of(world.crm())));
        shoot(strip, u"strip-signed-in"_qs);

        // A spinner only while data loads.
        auto* spinner = strip.findChild<QWidget*>(QStringLiteral("strip-spinner"));
        QVERIFY(spinner->isHidden());
        // The task is kept so that the refresh stays in flight while the spinner is checked; await
        // then runs it to its end.
        QCoro::Task<> refresh = world.crm().refresher().refresh();
        QVERIFY(world.crm().refresher().refreshing());
        QVERIFY(!spinner->isHidden());
        shoot(strip, u"strip-refreshing"_qs);
        await(std::move(refresh));
        QVERIFY(spinner->isHidden());
    }
};

// The moc include after it is needed because the test class is defined in this source file.
QUORVANE_TEST_MAIN(TestStatusStrip)
#include "tst_statusstrip.moc"

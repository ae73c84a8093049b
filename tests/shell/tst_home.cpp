/*
 * Tests the home page in two ways: a table of phases and times goes straight to the static
 * function that picks the status line, and then a real screen over a ShellWorld is taken from
 * signed out to signed in and resized. The table settles which text wins, so the widget test needs
 * to find only a part of it in the label's tooltip. Sign-in and resizing may take effect once
 * events run, so the checks after them wait. Widgets are found by object name, which makes those
 * names part of what the screen must keep.
 */
#include "ShellWorld.h"

#include "hub/Formatters.h"
#include "hub/TelegramGroup.h"
#include "kit/AChip.h"
#include "shell/HomeScreen.h"
#include "support/TestMain.h"

#include <QLabel>

using namespace quorvane;
using Phase = CRMPhase;
using Dates = std::optional<Instant>;

// Lets the optional time travel through QVariant as a test column. The macro specialises a Qt
// template, so it has to stand at global scope.
Q_DECLARE_METATYPE(std::optional<quorvane::Instant>)

namespace {

// Ends in "checked " with its space, so a time such as "just now" can be appended directly.
const QString following = QStringLiteral(
    "Following calls, leads, bookings, sync and settings · I post here as things happen · checked ");

} // namespace

// The home page's status line and chips.
class HomeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void status_data()
    {
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<Dates>("autoCheck");
        QTest::addColumn<Dates>("refresh");
        QTest::addColumn<QString>("text");
        const Instant now = Instant::now();
        const Instant hourAgo = Instant::fromReferenceSeconds(now.referenceSeconds() - 3600);
        const QString signIn = QStringLiteral("Sign in so I can follow your calls, leads, bookings and customers.");
        // Both times are set and the sign-in text is still expected: the phase decides before
        // either time is looked at.
        QTest::newRow("signed out") << Phase::signedOut << Dates(now) << Dates(now) << signIn;
        QTest::newRow("working") << Phase::working << Dates() << Dates() << signIn;
        QTest::newRow("not deployed") << Phase::notDeployed << Dates() << Dates(now) << signIn;
        QTest::newRow("nothing loaded yet")
            << Phase::signedIn << Dates() << Dates() << QStringLiteral("Loading your data…");
        QTest::newRow("refresh only") << Phase::signedIn << Dates() << Dates(hourAgo) << following + relative(hourAgo);
        // With both times present the automatic check is the one shown: the text says "just now"
        // although the refresh is an hour old.
        QTest::newRow("pass wins over refresh")
            << Phase::signedIn << Dates(now) << Dates(hourAgo) << following + QStringLiteral("just now");
    }

    void status()
    {
        QFETCH(Phase, phase);
        QFETCH(Dates, autoCheck);
        QFETCH(Dates, refresh);
        QFETCH(QString, text);
        QCOMPARE(HomeScreen::status(phase, autoCheck, refresh), text);
    }

    void chipsFollowTheSignIn()
    {
        test::ShellWorld world;
        TelegramGroup telegram;
        HomeScreen home(world.store, world.crm(), world.hub, world.tenant, telegram);
        home.resize(1200, 700);
        home.show();
        // Searched anew at each call, so the check holds whether the screen updates its chip or
        // replaces it.
        const auto chip = [&] { return home.findChild<AChip*>(QStringLiteral("home-autopilot")); };
        const auto status = [&] { return home.findChild<QLabel*>(QStringLiteral("home-status"))->toolTip(); };
        QCOMPARE(chip()->text(), QStringLiteral("Offline"));
        QVERIFY(!home.findChild<AChip*>(QStringLiteral("home-telegram")));
        QVERIFY(status().contains(QStringLiteral("Sign in so I can follow")));
        test::shoot(home, QStringLiteral("home-signed-out"));
        world.signIn();
        // Being signed in is not enough for this text: until a check or refresh has a time, the
        // line reads "Loading your data…".
        QTRY_VERIFY(status().contains(following));
        QCOMPARE(chip()->text(), QStringLiteral("Auto-pilot on"));
        test::shoot(home, QStringLiteral("home-signed-in"));

        // The rail drops below its width and comes back when the page widens.
        const auto rail = [&] { return home.findChild<QWidget*>(QStringLiteral("home-rail"))->isVisible(); };
        QVERIFY(rail());
        // One pixel short of the two widths together hides the rail, and exactly their sum shows
        // it, so the limit itself counts as wide enough.
        home.resize(HomeScreen::chatMinimumWidth + HomeScreen::railWidth - 1, 700);
        QTRY_VERIFY(!rail());
        home.resize(HomeScreen::chatMinimumWidth + HomeScreen::railWidth, 700);
        QTRY_VERIFY(rail());
    }
};

QUORVANE_TEST_MAIN(HomeTest)
#include "tst_home.moc"

#include "ShellWorld.h"

#include "core/workspace/Navigation.h"
#include "core/workspace/Store.h"
#include "kit/SignInSheet.h"
#include "pages/activity/ActivityFeed.h"
#include "pages/sources/SidebarConnections.h"
#include "shell/ChatPanel.h"
#include "shell/TevoRoot.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

using namespace quorvane;
using namespace quorvane::test;

namespace {

struct RootWindow : ShellWorld {
    TevoRoot root{store, crm(), tenant, *settings, sound, keychain};
    RootWindow()
    {
        root.resize(1400, 900);
        root.show();
    }
    ChatPanel* sideChat() const
    {
        for (auto* panel : root.findChildren<ChatPanel*>())
            if (panel->parentWidget() == &root)
                return panel;
        return nullptr;
    }
};

// 2026-03-10 15:00 in the test zone, away from midnight in every zone the suite runs in.
const QDateTime noon(QDate(2026, 3, 10), QTime(15, 0));

QString iso(const QDateTime& moment, bool fraction)
{
    return moment.toUTC().toString(fraction ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")
                                            : QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

} // namespace

class TestRootLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sideChatOnlyOffTheHomePage()
    {
        RootWindow window;
        window.root.controller().hub().setChatOpen(true);
        // Built after the first frame, which shows the home page without it.
        QTRY_VERIFY(window.sideChat());
        QVERIFY(!window.sideChat()->isVisible());
        window.store.setPage(QStringLiteral("Stats"));
        QVERIFY(window.sideChat()->isVisible());
        QCOMPARE(window.sideChat()->width(), TevoRoot::chatWidth);
        window.root.controller().hub().setChatOpen(false);
        QVERIFY(!window.sideChat()->isVisible());
        window.root.controller().hub().setChatOpen(true);
        window.store.setPage(QStringLiteral("Tevo"));
        QVERIFY(!window.sideChat()->isVisible());
        // The home page holds the full chat instead.
        QVERIFY(window.root.screen()->findChild<ChatPanel*>());
    }

    void pageIsBuiltAfreshOnEverySwitch()
    {
        RootWindow window;
        window.store.setPage(QStringLiteral("Calls"));
        QPointer<QWidget> first = window.root.screen();
        QCOMPARE(first->objectName(), QStringLiteral("page-Calls"));
        for (auto* field : first->findChildren<QLineEdit*>())
            field->setText(QStringLiteral("typed"));
        window.store.setPage(QStringLiteral("Leads"));
        window.store.setPage(QStringLiteral("Calls"));
        QVERIFY(!first);
        for (auto* field : window.root.screen()->findChildren<QLineEdit*>())
            QVERIFY(field->text().isEmpty());
        QTest::qWait(300); // only so that the picture shows the page after its fade
        shoot(window.root, QStringLiteral("root-calls"));
    }

    void badges_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("created");
        QTest::addColumn<int>("count");
        const auto before = [](qint64 seconds, bool fraction = false) { return iso(noon.addSecs(-seconds), fraction); };
        QTest::newRow("call 23 h") << QStringLiteral("Calls") << before(23 * 3600) << 1;
        QTest::newRow("call 25 h") << QStringLiteral("Calls") << before(25 * 3600) << 0;
        QTest::newRow("call fraction") << QStringLiteral("Calls") << before(23 * 3600, true) << 1;
        QTest::newRow("call unreadable") << QStringLiteral("Calls") << QStringLiteral("yesterday") << 0;
        QTest::newRow("lead just inside 7 days") << QStringLiteral("Leads") << before(604'799) << 1;
        QTest::newRow("lead exactly 7 days") << QStringLiteral("Leads") << before(604'800) << 0;
        QTest::newRow("booking later today")
            << QStringLiteral("Calendar") << iso(QDateTime(noon.date(), QTime(23, 30)), false) << 1;
        QTest::newRow("booking after midnight")
            << QStringLiteral("Calendar") << iso(QDateTime(noon.date().addDays(1), QTime(0, 1)), false) << 0;
        QTest::newRow("other page") << QStringLiteral("Stats") << before(60) << 0;
    }
    void badges()
    {
        QFETCH(QString, page);
        QFETCH(QString, created);
        QFETCH(int, count);
        ClientData crm;
        crm.phase = CRM::Phase::signedIn;
        CRMCall call;
        call.id = QStringLiteral("c1");
        call.created_at = created;
        crm.calls = {call};
        CRMCustomer lead;
        lead.id = QStringLiteral("l1");
        lead.created_at = created;
        crm.customers = {lead};
        CRMBooking booking;
        booking.id = QStringLiteral("b1");
        booking.starts_at = created;
        crm.bookings = {booking};
        QCOMPARE(TevoRoot::badge(page, crm, {}, Instant::fromDateTime(noon)), count);
    }

    void prospectBadgeCountsUnblockedWhileSignedIn_data()
    {
        QTest::addColumn<CRM::Phase>("phase");
        QTest::addColumn<int>("count");
        QTest::newRow("signed in") << CRM::Phase::signedIn << 1;
        QTest::newRow("signed out") << CRM::Phase::signedOut << 0;
        QTest::newRow("working") << CRM::Phase::working << 0;
    }
    void prospectBadgeCountsUnblockedWhileSignedIn()
    {
        QFETCH(CRM::Phase, phase);
        QFETCH(int, count);
        ClientData crm;
        crm.phase = phase;
        Prospect open;
        open.id = QStringLiteral("a");
        Prospect blocked;
        blocked.id = QStringLiteral("b");
        blocked.blocked = QStringLiteral("Contacted 3 times this year");
        QCOMPARE(TevoRoot::badge(QStringLiteral("Possible Customers"), crm, {open, blocked}, Instant::now()), count);
    }

    void subtitle_data()
    {
        QTest::addColumn<CRM::Phase>("phase");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("shown");
        QTest::newRow("company") << CRM::Phase::signedIn << QStringLiteral("Maple Auto")
                                 << QStringLiteral("Maple Auto");
        QTest::newRow("no company") << CRM::Phase::signedIn << QString() << QStringLiteral("shop.example");
        QTest::newRow("signed out") << CRM::Phase::signedOut << QStringLiteral("Maple Auto")
                                    << QStringLiteral("Not signed in");
        QTest::newRow("not deployed") << CRM::Phase::notDeployed << QString() << QStringLiteral("Not signed in");
    }
    void subtitle()
    {
        QFETCH(CRM::Phase, phase);
        QFETCH(QString, company);
        QFETCH(QString, shown);
        ClientData crm;
        crm.phase = phase;
        crm.companyName = company;
        crm.host = QStringLiteral("shop.example");
        QCOMPARE(TevoRoot::subtitle(crm), shown);
    }

    void escapeClosesTheActivityPanel()
    {
        RootWindow window;
        LiveHub& hub = window.root.controller().hub();
        hub.setActivityOpen(true);
        auto* panel = window.root.findChild<QWidget*>(QStringLiteral("activity-panel"));
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->size(), QSize(400, 520));
        const Instant before = Instant::now();
        QVERIFY(QTest::qWaitForWindowActive(&window.root));
        QTest::keyClick(&window.root, Qt::Key_Escape);
        QVERIFY(!hub.activityOpen());
        QVERIFY(!panel->isVisible());
        QVERIFY(hub.activitySeen() >= before);
    }

    void everyPageHasItsRowAndTheHighlightFollowsThePage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("highlighted");
        for (const NavigationPage& page : navigation)
            QTest::newRow(page.name.toUtf8()) << page.name.toString() << page.name.toString();
        QTest::newRow("unknown") << QStringLiteral("Back Office") << QStringLiteral("Tevo");
    }
    void everyPageHasItsRowAndTheHighlightFollowsThePage()
    {
        QFETCH(QString, name);
        QFETCH(QString, highlighted);
        RootWindow window;
        for (const NavigationPage& page : navigation)
            QVERIFY(window.root.findChild<QAbstractButton*>(QStringLiteral("nav-") + page.name.toString()));
        auto* row = window.root.findChild<QAbstractButton*>(QStringLiteral("nav-") + highlighted);
        if (name == highlighted) {
            window.store.setPage(QStringLiteral("Settings") == name ? QStringLiteral("Leads")
                                                                    : QStringLiteral("Settings"));
            row->click();
            QCOMPARE(window.store.page(), name);
        } else {
            window.store.setPage(name);
        }
        auto* pill = window.root.findChild<QWidget*>(QStringLiteral("pill"));
        QVERIFY(QTest::qWaitFor([&] { return pill->geometry() == row->geometry(); }));
    }

    void firstShowOffersOneSignInSheet()
    {
        ShellWorld world;
        world.crm().setEmail(QString());
        TevoRoot root{world.store, world.crm(), world.tenant, *world.settings, world.sound, world.keychain};
        root.show();
        const auto sheets = [&] { return root.findChildren<SignInSheet*>(); };
        QTRY_COMPARE(sheets().size(), 1);
        QVERIFY(sheets().front()->isVisible());
        sheets().front()->reject();
        QTRY_VERIFY(sheets().isEmpty());
        QVERIFY(!root.controller().signIn());
    }

    void sidebarEndsWithTheConnectionsAndThePanelHostsTheFeed()
    {
        RootWindow window;
        QVERIFY(window.root.findChild<QWidget*>(QStringLiteral("sidebar"))->findChild<SidebarConnections*>());
        window.root.controller().hub().setActivityOpen(true);
        QVERIFY(window.root.findChild<QWidget*>(QStringLiteral("activity-panel"))->findChild<ActivityFeed*>());
    }

    void signedInWindow()
    {
        RootWindow window;
        shoot(window.root, QStringLiteral("root-signed-out"));
        QCOMPARE(window.root.findChild<QLabel*>(QStringLiteral("sidebar-subtitle"))->text(),
                 QStringLiteral("Not signed in"));
        window.signIn();
        QVERIFY(window.mock.settle());
        QCoreApplication::processEvents();
        QVERIFY(window.root.findChild<QLabel*>(QStringLiteral("sidebar-subtitle"))->text() != u"Not signed in");
        window.root.controller().hub().setActivityOpen(true);
        shoot(window.root, QStringLiteral("root-signed-in"));
    }
};

QUORVANE_TEST_MAIN(TestRootLayout)
#include "tst_rootlayout.moc"

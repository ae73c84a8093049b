#include "../account/ClientWorld.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "core/workspace/Store.h"
#include "platform/MemoryKeychain.h"
#include "shell/MainWindow.h"
#include "shell/QuorvaneAppDelegate.h"
#include "support/FakeAudioPlayer.h"
#include "support/TestMain.h"
#include "testwindow/CallsModel.h"

#include <QDir>
#include <QTemporaryDir>

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<AudioPlayer> silent() { return std::make_unique<test::FakeAudioPlayer>(); }

// Never suspends, so the task has already finished when a runner returns it.
QCoro::Task<bool> answer(bool ran) { co_return ran; }

} // namespace

// The root and client the flags choose, the one-time build, the start-up chain and the clean-up at quit.
class DelegateTest : public QObject {
    Q_OBJECT

    MemoryKeychain m_keychain;
    QTemporaryDir m_settingsFolder;
    QStringList m_made;
    QStringList m_ran;

    // Each entry of `outcomes` becomes one runner that logs its index and reports that value; true
    // ends the chain. The lambdas capture this object, so a delegate must not outlive it.
    QuorvaneAppDelegate::Launch launch(QStringList arguments, std::vector<bool> outcomes = {})
    {
        QuorvaneAppDelegate::Launch launch;
        launch.arguments = std::move(arguments);
        launch.keychain = &m_keychain;
        launch.audioPlayer = &silent;
        launch.callsModel = [](QObject* parent) { return new CallsModel(&silent, parent); };
        launch.mainRoot = [this](const RootObjects&) {
            m_made << QStringLiteral("main");
            return QuorvaneAppDelegate::Root{.view = new QWidget};
        };
        launch.workspaceRoot = [this](const RootObjects&) {
            m_made << QStringLiteral("workspace");
            return QuorvaneAppDelegate::Root{.view = new QWidget};
        };
        // The runners are called after `outcomes` is gone, so index and result are captured by
        // value. The bool() matters: an element of vector<bool> is a proxy, and capturing that
        // would leave it pointing into the destroyed vector.
        for (size_t n = 0; n < outcomes.size(); ++n)
            launch.runners.push_back([this, n, ran = bool(outcomes[n])](const RootObjects&) {
                m_ran << QString::number(n);
                return answer(ran);
            });
        launch.settings = [this] { return Settings::atPath(m_settingsFolder.filePath(QStringLiteral("s.ini"))); };
        return launch;
    }

private Q_SLOTS:
    void init()
    {
        m_made.clear();
        m_ran.clear();
    }

    void buildsOnceAndRunsTheChainAfterFirstShow()
    {
        QuorvaneAppDelegate delegate(launch({QStringLiteral("--qa-mock")}, {false, false, true, false, false}));
        // Constructing the delegate must start no runner by itself.
        QVERIFY(m_ran.isEmpty());
        delegate.openWorkspace();
        MainWindow* window = delegate.window();
        QVERIFY(window && window->isVisible());
        QCOMPARE(m_made, QStringList{u"main"_s});
        QVERIFY(delegate.crm()->session().memoryOnly());
        // The third runner did its work: the two after it never start.
        QTRY_COMPARE(m_ran, (QStringList{u"0"_s, u"1"_s, u"2"_s}));

        const Store* store = delegate.store();
        const CRM* crm = delegate.crm();
        delegate.openWorkspace();
        window->hide();
        window->show();
        // Gives a second chain time to show itself, should reopening or showing again have started
        // one; the counts below would prove little without it.
        QTest::qWait(20);
        QCOMPARE(delegate.window(), window);
        QCOMPARE(delegate.store(), store);
        QCOMPARE(delegate.crm(), crm);
        QCOMPARE(m_made.size(), 1);
        QCOMPARE(m_ran.size(), 3);
        // The mock login's sign-in ends before the client goes.
        test::settle(*delegate.crm());
    }

    void ordinaryLaunchFallsThrough()
    {
        QuorvaneAppDelegate delegate(launch({}, {false, false, false, false, false}));
        delegate.openWorkspace();
        // No runner claims the launch, so all five are tried in order.
        QTRY_COMPARE(m_ran, (QStringList{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
        QVERIFY(!delegate.crm()->session().memoryOnly());
    }

    // The store's throw-away folder is gone once the application quits under "--phase1-ui".
    void quitRemovesThrowAwayStorage()
    {
        QString root;
        {
            QuorvaneAppDelegate delegate(launch({u"--phase1-ui"_s}));
            delegate.openWorkspace();
            QCOMPARE(m_made, QStringList{u"workspace"_s});
            // Copied out because the store is reached through the delegate, which is destroyed
            // before the last check.
            root = delegate.store()->vault()->root();
            // Without this, a folder that was never made would pass the check after the scope.
            QVERIFY(QDir(root).exists());
            // Emits the signal by hand while the test application keeps running. The direct call
            // completes the emission before the delegate is destroyed.
            QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection);
        }
        QVERIFY(!QDir(root).exists());
    }
};

QUORVANE_TEST_MAIN(DelegateTest)
#include "tst_delegate.moc"

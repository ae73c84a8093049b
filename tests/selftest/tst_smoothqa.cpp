/*
 * Drives the whole screenshot run and compares the order of events, the files and the status text
 * it leaves. Before each test the old output is cleared and a new window shown, and afterwards the
 * window and the capture backend are removed, while the mock server and both stores last for the
 * whole class. SmoothQA::run() gives true whenever its flag is present, even if the run was
 * refused, and capture-status.txt then holds the reason. Without the flag it gives false and
 * leaves no output.
 */
#include "../account/MockAccount.h"

#include "core/Error.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Store.h"
#include "platform/WindowCapture.h"
#include "selftest/SmoothQA.h"
#include "support/TestMain.h"
#include "testwindow/WorkspaceController.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

// The whole status file after a refused capture, with no line feed at the end, unlike the text of
// a complete run.
const QString permission = u"screencapture failed; screen recording access may be needed"_s;

// The marker for an unreadable file equals no expected status, so a run that wrote none fails the
// comparison.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// The screenshot run over the in-process mock server, with a plain window standing in for the
// workspace window and the window server replaced.
class SmoothQATest : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    // Its request log is kept from test to test, so a count means something only against one taken
    // earlier in the same test.
    test::MockAccount m_mock;
    Store m_store{QStringList{}};
    TenantStore m_tenant;
    std::unique_ptr<QWidget> m_window;

    // The run is never told this path. It matches only because initTestCase() makes the temporary
    // folder the current one.
    QString output() const { return m_work.filePath(u"qa-smooth/after"_s); }
    QString status() const { return QString::fromUtf8(contents(output() + u"/capture-status.txt"_s)); }
    // QDir sorts by name unless told otherwise, so expected lists are alphabetical and do not
    // follow the order of capture.
    QStringList pictures() const { return QDir(output()).entryList({u"*.png"_s}, QDir::Files); }
    QStringList arguments() const { return {u"--smooth-qa"_s, u"--smooth-mock-base"_s, m_mock.base()}; }

private Q_SLOTS:
    void initTestCase() { QVERIFY(QDir::setCurrent(m_work.path())); }

    void init()
    {
        // Pictures or a status left by the test before could otherwise pass for the result of this
        // one.
        QDir(m_work.filePath(u"qa-smooth"_s)).removeRecursively();
        m_mock.client();
        // The run starts with Tevo and the filter All already set, which is why its first capture
        // has no page or filter event before it.
        m_store.setPage(u"Tevo"_s);
        m_store.setFilter(u"All"_s);
        m_window = std::make_unique<QWidget>();
        m_window->resize(640, 400);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // The backend outlives the test that set it, and its lambda refers to that test's local
        // variables, so it must be gone before another capture.
        WindowCapture::setBackend({});
        m_window.reset();
    }

    // Each page is set with its filter already in place; "j" on the bus opens the dock for the last.
    void statesInOrder()
    {
        // Not passed to run(), yet it has to exist beforehand: its assistant is what opens the
        // dock for the last picture.
        WorkspaceController controller(m_store, m_mock.crm(), m_tenant);
        QStringList events;
        QObject listening; // the connections end with this test
        connect(&m_store, &Store::filterChanged, &listening,
                [&](const QString& filter) { events << u"filter "_s + filter; });
        connect(&m_store, &Store::pageChanged, &listening, [&](const QString& page) { events << u"page "_s + page; });
        connect(&controller.assistant(), &SmoothAssistant::dockChanged, &listening,
                [&] { events << (controller.assistant().dock() ? u"dock open"_s : u"dock closed"_s); });
        QString noticeShown;
        WindowCapture::setBackend([&](QWidget& window) {
            // Kept at the first capture alone, while the list holds no capture yet.
            if (!events.contains(u"capture"_s))
                noticeShown = m_store.notice();
            events << u"capture"_s;
            QImage image(window.size(), QImage::Format_RGB32);
            // A colour the window does not have, so the pixel read back later shows that the file
            // came from this backend.
            image.fill(Qt::darkBlue);
            return image;
        });

        QVERIFY(test::await(SmoothQA::run(m_store, m_mock.crm(), arguments())));
        // Eight captures. Customers needs only a new filter because the page stays Leads, and from
        // Calls onwards the filter stays All and sends no event. The last picture returns to Leads
        // and waits for the dock to open.
        const QStringList expected{
            u"capture"_s,
            u"filter Website leads"_s,
            u"page Leads"_s,
            u"capture"_s,
            u"filter Shop customers"_s,
            u"capture"_s,
            u"filter All"_s,
            u"page Calendar"_s,
            u"capture"_s,
            u"page Calls"_s,
            u"capture"_s,
            u"page Stats"_s,
            u"capture"_s,
            u"page Products & Services"_s,
            u"capture"_s,
            u"page Leads"_s,
            u"dock open"_s,
            u"capture"_s,
        };
        QCOMPARE(events, expected);
        QCOMPARE(pictures(),
                 (QStringList{u"Calendar-week.png"_s, u"Calls.png"_s, u"Chat-drawer.png"_s, u"Customers.png"_s,
                              u"Leads.png"_s, u"Products.png"_s, u"Stats.png"_s, u"Tevo.png"_s}));
        QCOMPARE(QImage(output() + u"/Chat-drawer.png"_s).pixelColor(5, 5), QColor(Qt::darkBlue));
        QCOMPARE(status(), u"Captured packaged-app windows with screencapture -l. Lead/customer detail drawers still "
                           "need interactive captures.\n"_s);
        QCOMPARE(noticeShown, u"SAMPLE QA · localhost fixtures only"_s);
        QCOMPARE(m_mock.crm().session().phase(), CRMPhase::signedOut);
    }

    // A window server that refuses stops the run at its first picture, which is never written.
    void refusedCapture()
    {
        int asked = 0;
        WindowCapture::setBackend([&](QWidget&) {
            ++asked;
            return QImage();
        });
        QVERIFY(test::await(SmoothQA::run(m_store, m_mock.crm(), arguments())));
        // A complete run asks eight times; here the first empty image ends it.
        QCOMPARE(asked, 1);
        QCOMPARE(status(), permission);
        QVERIFY(pictures().isEmpty());
        QCOMPARE(m_mock.crm().session().phase(), CRMPhase::signedOut);
    }

    void refusedBase_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("https on localhost")
            << QStringList{u"--smooth-qa"_s, u"--smooth-mock-base"_s, u"https://localhost:1"_s};
        QTest::newRow("http on another host")
            << QStringList{u"--smooth-qa"_s, u"--smooth-mock-base"_s, u"http://example.com"_s};
        // A flag without a value and a missing flag end with the same message as an address that
        // is not accepted.
        QTest::newRow("flag without a value") << QStringList{u"--smooth-qa"_s, u"--smooth-mock-base"_s};
        QTest::newRow("no flag") << QStringList{u"--smooth-qa"_s};
    }
    void refusedBase()
    {
        QFETCH(QStringList, arguments);
        // An equal count after the run shows that the refusal came before any request to the mock
        // server.
        const qsizetype requests = m_mock.server.requests().size();
        QVERIFY(test::await(SmoothQA::run(m_store, m_mock.crm(), arguments)));
        QCOMPARE(status(), u"Use an https:// Quorvane address (http:// only for localhost testing)."_s);
        QVERIFY(pictures().isEmpty());
        QCOMPARE(m_mock.server.requests().size(), requests);
    }

    void withoutFlag()
    {
        // The address alone does not start a run; "--smooth-qa" has to be there.
        QVERIFY(!test::await(SmoothQA::run(m_store, m_mock.crm(), {u"--smooth-mock-base"_s, m_mock.base()})));
        QVERIFY(!QDir(m_work.filePath(u"qa-smooth"_s)).exists());
    }

    void hiddenWindow()
    {
        // capture() is called directly here, so the folder is made first and the hidden window is
        // the only reason left to fail.
        QDir().mkpath(output());
        m_window->hide();
        try {
            test::await(SmoothQA::capture(u"Tevo"_s, output()));
            QFAIL("no window is shown");
        } catch (const RuleError& failure) {
            QCOMPARE(failure.description(), u"No visible app window"_s);
        }
        QVERIFY(pictures().isEmpty());
    }
};

QUORVANE_TEST_MAIN(SmoothQATest)
#include "account/AccountSession.h"
#include "tst_smoothqa.moc"

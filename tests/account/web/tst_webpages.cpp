/*
 * Drives real web engine pages through the ways a website may try to leave the limits set for it:
 * dialogs, popups, downloads, insecure addresses, new windows and servers that stay silent. The
 * provider tests feed a page inline HTML under an https address, run a script or click in it, then
 * read the page's state and its loadFailed signals. They share one profile, made before the first
 * test and released after the last, while every page is local to its test. The calendar tests
 * instead build a CalendarBrowser in a self-test launch mode and inspect the page it brings along.
 */
#include "WebEngineTest.h"
#include "account/web/AccountWebsite.h"
#include "account/web/BrowserView.h"
#include "account/web/CalendarBrowser.h"
#include "account/web/ProviderPage.h"
#include "support/TestMain.h"

#include <QDir>
#include <QTcpServer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

using namespace quorvane;
using namespace Qt::Literals::StringLiterals;
namespace web = quorvane::test::web;

namespace {

const QUrl providerBase(u"https://provider.example/start"_s);

// The page's own scripts ask for every kind of answer from the user and write what they got.
const QString askingPage = uR"(<html><body><script>
async function ask() {
  const answers = [confirm('Continue?'), String(prompt('Name?', 'x')), alert('Hello'), String(window.open('https://popup.example/'))];
  answers.push(await Notification.requestPermission());
  const link = document.createElement('a');
  link.href = 'data:text/plain,hello';
  link.download = 'hello.txt';
  document.body.append(link);
  link.click();
  document.title = answers.join('|');
}
</script></body></html>)"_s;

} // namespace

class WebPagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, so no test runs without the profile made
        // below.
        if (const auto reason = web::unavailableReason())
            QSKIP(qPrintable(*reason));
        m_profile = GuardedPage::persistentProfile(u"web-pages-test"_s);
    }
    // The pages on this profile are gone by now, as Qt requires of a profile's pages. After a skip
    // the pointer is still null and the reset does nothing.
    void cleanupTestCase() { m_profile.reset(); }

    void pageRequestsGoUnanswered()
    {
        ProviderPage page(m_profile.get());
        QSignalSpy downloads(m_profile.get(), &QWebEngineProfile::downloadRequested);
        QVERIFY(web::load(page, [&] { page.showText(askingPage, providerBase); }));
        QSignalSpy title(&page, &QWebEnginePage::titleChanged);
        web::evaluate(page, u"ask()"_s);
        QVERIFY(title.wait(20000));
        // One part per request: confirm gives false, prompt gives null, alert returns undefined,
        // which join writes as an empty part, window.open gives null, and the permission is
        // denied.
        QCOMPARE(page.title(), u"false|null||null|denied"_s);
        // The download request reaches the profile separately from the title change, so it is
        // polled for.
        QTRY_COMPARE(downloads.size(), 1);
        auto* download = downloads.at(0).at(0).value<QWebEngineDownloadRequest*>();
        QCOMPARE(download->state(), QWebEngineDownloadRequest::DownloadCancelled);
        QVERIFY(!QFileInfo::exists(QDir(download->downloadDirectory()).filePath(download->downloadFileName())));
    }

    void providerPageKeepsToSecureAddresses_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("plain address") << u"location.href = 'http://provider.example/plain'"_s;
        QTest::newRow("user name") << u"location.href = 'https://owner@provider.example/'"_s;
        // Reaches the refusal through a form post rather than a change of location, and with a
        // password as well.
        QTest::newRow("user name in a form")
            << u"const f = document.createElement('form'); f.method = 'post'; "
               "f.action = 'https://owner:pw@provider.example/'; document.body.append(f); f.submit()"_s;
    }
    void providerPageKeepsToSecureAddresses()
    {
        QFETCH(QString, script);
        ProviderPage page(m_profile.get());
        QVERIFY(web::load(page, [&] { page.showText(u"<html><body>start</body></html>"_s, providerBase); }));
        QSignalSpy failures(&page, &GuardedPage::loadFailed);
        web::evaluate(page, script);
        // A refusal is expected to leave no failure signal to wait for, so a fixed pause gives a
        // wrongly accepted navigation time to show in the checks below.
        QTest::qWait(500);
        QCOMPARE(page.url(), providerBase);
        QCOMPARE(web::evaluate(page, u"document.body.textContent"_s).toString(), u"start"_s);
        // A refused navigation is no load failure.
        QCOMPARE(failures.size(), 0);
    }

    void newWindowLinkOpensInTheSameView()
    {
        ProviderPage page(m_profile.get());
        // Declared after the page, so the view is destroyed first.
        BrowserView view(&page);
        view.resize(800, 600);
        view.show();
        const QUrl target(u"https://next.provider.invalid/page"_s);
        QVERIFY(web::load(page, [&] {
            page.showText(uR"(<html><body style="margin:0"><a target="_blank" href="%1"
                style="display:block;width:400px;height:300px">next</a></body></html>)"_s.arg(target.toString()),
                          providerBase);
        }));
        QSignalSpy failures(&page, &GuardedPage::loadFailed);
        // The engine's input widget, which receives the clicks, appears as focus proxy some time
        // after the view is shown.
        QTRY_VERIFY(view.focusProxy());
        // A click may land before the first frame is on screen, so it is repeated until it takes.
        for (int attempt = 0; attempt < 10 && failures.isEmpty(); ++attempt) {
            // The link fills 400 by 300 pixels from the top left corner, so (100, 100) lies inside
            // it. Ten attempts of up to 2 s bound the loop at about 20 s.
            QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, QPoint(100, 100));
            failures.wait(2000);
        }
        // The address cannot resolve, so the same page ends on the engine's error for it.
        QVERIFY(!failures.isEmpty());
        QCOMPARE(failures.at(0).at(0).toString(), u"net::ERR_NAME_NOT_RESOLVED"_s);
        // The target as this page's own address shows that the link opened here and not in another
        // page.
        QCOMPARE(page.url(), target);
    }

    void unansweredLoadTimesOut()
    {
        // Accepts the connection and never answers its handshake.
        QTcpServer silent;
        // Without a port given, the system picks a free one, which the address below takes from
        // serverPort().
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        // The short limit makes the page itself give up, long before the 20 s the test is willing
        // to wait.
        ProviderPage page(m_profile.get(), std::chrono::milliseconds(400));
        QSignalSpy failures(&page, &GuardedPage::loadFailed);
        page.open(QUrl(u"https://127.0.0.1:%1/"_s.arg(silent.serverPort())));
        QVERIFY(failures.wait(20000));
        QCOMPARE(failures.at(0).at(0).toString(), u"net::ERR_TIMED_OUT"_s);
        QTRY_VERIFY(!page.isLoading());
        // Leaves time for a second report, such as one from the load being stopped; the timeout
        // must be reported once.
        QTest::qWait(300);
        QCOMPARE(failures.size(), 1);
    }

    void calendarUnderSelfTestShowsPlaceholder()
    {
        CalendarBrowser calendar(LaunchMode({u"quorvane-tevo"_s, u"--crm-smoke"_s}));
        QWebEnginePage& page = *calendar.webView();
        // The storage name decides where the engine keeps a profile's cookies and data, so under
        // another name the calendar would not find what it had stored.
        QCOMPARE(page.profile()->storageName(), u"70FE090C-9BE4-4FDB-A1A7-C77933562F92"_s);
        QVERIFY(!page.profile()->isOffTheRecord());
        // The body may not exist yet while the placeholder loads; the script then yields an empty
        // text and the check is tried again.
        QTRY_COMPARE_WITH_TIMEOUT(web::evaluate(page, u"document.body ? document.body.innerText : ''"_s).toString(),
                                  u"Live calendar is not loaded during automated QA."_s, 20000);
        QCOMPARE(page.url().scheme(), u"data"_s);
    }

    void calendarKeepsToTheAccountWebsite_data()
    {
        // Each row breaks one rule and keeps the rest: a foreign host, http in place of https, or
        // a user name before the right host.
        QTest::addColumn<QUrl>("address");
        const QString host = AccountWebsite::host();
        QTest::newRow("another host") << QUrl(u"https://elsewhere.example/client/calendar"_s);
        QTest::newRow("plain address") << QUrl(u"http://%1/client/calendar"_s.arg(host));
        QTest::newRow("user name") << QUrl(u"https://owner@%1/client/calendar"_s.arg(host));
    }
    void calendarKeepsToTheAccountWebsite()
    {
        QFETCH(QUrl, address);
        CalendarBrowser calendar(LaunchMode({u"--smoke"_s}));
        QWebEnginePage& page = *calendar.webView();
        // The placeholder must have settled first, or its own loadFinished could be taken for that
        // of the refused load, and the address noted next might not be the final one.
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading() && page.url().scheme() == u"data"_s, 20000);
        const QUrl shown = page.url();
        QSignalSpy finished(&page, &QWebEnginePage::loadFinished);
        page.load(address);
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(page.url(), shown);
    }

private:
    std::unique_ptr<QWebEngineProfile> m_profile;
};

QUORVANE_TEST_MAIN(WebPagesTest)
#include "tst_webpages.moc"

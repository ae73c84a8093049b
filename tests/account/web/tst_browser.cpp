/*
 * Runs the embedded browser on fixture pages and checks the note that a read or a reconnect
 * leaves, the leads that reach the store, and the panel that shows the browser's state. A Fixture
 * ties one store to one browser through a shared connection: HTML is shown under a chosen address,
 * readExport starts a read, and noteChanged announces how it ended. That signal may come during
 * the call or later from the event loop, so a spy has to be in place before the call. Pages are
 * given as text, so a test can choose the host a read sees without contacting it.
 */
#include "WebEngineTest.h"
#include "account/web/Browser.h"
#include "account/web/BrowserView.h"
#include "account/web/ConnectionPanel.h"
#include "account/web/ExportRead.h"
#include "account/web/ProviderPage.h"
#include "core/Vault.h"
#include "core/workspace/Store.h"
#include "core/workspace/Workspace.h"
#include "support/TestMain.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QWebEngineProfile>

#include <memory>

using namespace quorvane;
using namespace Qt::Literals::StringLiterals;
namespace web = quorvane::test::web;

namespace {

// The host equals that of the connection's sign-in address, which a read requires, while the path
// may differ. The query is there to show that it is left out of a lead's notes.
const QUrl leadsPage(u"https://crm.provider.example/leads/list?page=2"_s);

// Both strings go in with one arg call, so percent signs inside either are kept as text and not
// taken for placeholders.
QString exportElement(const QString& json, const QString& marker = u"v1"_s)
{
    return uR"(<script type="application/json" data-quorvane-records="%1">%2</script>)"_s.arg(marker, json);
}

// The second record leaves everything but id and name empty; all five keys are still present.
const QString twoRecords = uR"([{"id":"a","name":"Ann","email":"ann@x.test","phone":"555","request":"Brakes"},
{"id":"b","name":"Bo","email":"","phone":"","request":""}])"_s;
const QString oneRecord = uR"([{"id":"c","name":"Cy","email":"","phone":"","request":""}])"_s;

QString page(const QString& body)
{
    return u"<!doctype html><html><head><title>Leads</title></head><body>"_s + body + u"</body></html>"_s;
}

// The number counts records in the export, not leads added, so a second read of the same two
// records reports 2 again although it adds none.
QString readNote(int n)
{
    return u"Read %1 sourced records into encrypted local storage. Cloud upload is a separate action."_s.arg(n);
}

// A store in a fresh folder of its own (removed afterwards) that holds the provider connection.
struct Fixture {
    // The connection is put into the workspace as well as the browser, because a successful read
    // sets the status on the workspace's own entry.
    Fixture()
        : store(std::make_unique<Store>(QStringList{u"--smoke"_s}))
        , connection(u"Provider CRM"_s, u"https://crm.provider.example/sign-in"_s)
    {
        store->change([&](Workspace& workspace) { workspace.connections.append(connection); });
        browser.setCurrent(connection);
    }
    // The body runs before the members are destroyed, so the store can still name its folder.
    ~Fixture() { QDir(store->vault()->root()).removeRecursively(); }

    // Shows `html` as the connection's page at `address`, then reads it: the note it leaves.
    QString readAt(const QString& html, const QUrl& address = leadsPage, const QString& prepare = {})
    {
        // The browser returns the same page for this connection on later calls, so what is loaded
        // here is what readExport reads.
        ProviderPage& shown = *browser.view(connection);
        // The texts in parentheses match no expected note, so a comparison fails and shows the
        // cause.
        if (!web::load(shown, [&] { shown.showText(html, address); }))
            return u"(the fixture page did not load)"_s;
        // The script's result is awaited, so the elements it adds are in the page before the read
        // starts.
        if (!prepare.isEmpty())
            web::evaluate(shown, prepare);
        return read();
    }
    QString read()
    {
        QSignalSpy noted(&browser, &Browser::noteChanged);
        browser.readExport(*store);
        // wait sees only signals that arrive after it starts. A note announced during readExport
        // has to be looked for first, or the test would sit out the 20 seconds.
        if (noted.isEmpty() && !noted.wait(20000))
            return u"(no note)"_s;
        // The note is taken at the first signal, so an interim note would be returned in place of
        // the outcome.
        return browser.note();
    }
    // Keeps the workspace's order, so the first lead belongs to the first record imported.
    QList<Lead> imported() const
    {
        QList<Lead> leads;
        for (const Lead& lead : store->workspace().leads)
            if (lead.source == connection.id.text())
                leads << lead;
        return leads;
    }

    // Declared before the browser and so destroyed after it: a read still pending when the fixture
    // ends was given this store.
    std::unique_ptr<Store> store;
    Connection connection;
    Browser browser;
};

} // namespace

class BrowserTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A skip here skips the test functions too. The call may also set the sandbox variable, which
    // must be in the environment before the engine first starts.
    void initTestCase()
    {
        if (const auto reason = web::unavailableReason())
            QSKIP(qPrintable(*reason));
    }

    void readsExportEndToEnd()
    {
        Fixture fixture;
        QCOMPARE(fixture.readAt(page(u"<h1>Leads</h1>"_s + exportElement(twoRecords))), readNote(2));
        const QList<Lead> leads = fixture.imported();
        QCOMPARE(leads.size(), 2);
        QCOMPARE(leads[0].name, u"Ann"_s);
        QCOMPARE(leads[0].phone, u"555"_s);
        // The page's address ends in "?page=2", but the recorded source stops at "/leads/list".
        QVERIFY(leads[0].notes.startsWith(u"Source: https://crm.provider.example/leads/list · read "_s));
        QCOMPARE(fixture.store->workspace().connections.at(0).status, u"Export read verified"_s);
        // Reading the same export again adds nothing.
        QCOMPARE(fixture.read(), readNote(2));
        QCOMPARE(fixture.imported().size(), 2);
    }

    // The first four rows carry an export that would be read by itself, so their refusal comes
    // from the sign-in or verification element beside it. The "prepare" column is a script run
    // after the load; empty means none.
    void pageOutcomes_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QUrl>("address");
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<QString>("note");
        const QString valid = exportElement(twoRecords);
        const QString noExport = ExportRead::noExport;
        QTest::newRow("password field") << page(u"<form><input type=password></form>"_s + valid) << leadsPage
                                        << QString() << noExport;
        // The frame loads about:blank, so nothing is fetched, and the word after the # is the only
        // sign of a captcha.
        QTest::newRow("captcha frame") << page(u"<iframe src=\"about:blank#captcha\"></iframe>"_s + valid) << leadsPage
                                       << QString() << noExport;
        QTest::newRow("challenge frame") << page(u"<iframe src=\"about:blank#challenge\"></iframe>"_s + valid)
                                         << leadsPage << QString() << noExport;
        QTest::newRow("one-time code") << page(u"<input autocomplete=\"one-time-code\">"_s + valid) << leadsPage
                                       << QString() << noExport;
        QTest::newRow("no export element") << page(u"<p>Nothing here</p>"_s) << leadsPage << QString() << noExport;
        QTest::newRow("another version") << page(exportElement(twoRecords, u"v2"_s)) << leadsPage << QString()
                                         << noExport;
        // One record comes first and two follow. A note of 2 would mean the last element was
        // taken, and 3 that they were merged.
        QTest::newRow("only the first element")
            << page(exportElement(oneRecord) + valid) << leadsPage << QString() << readNote(1);
        // A reader that used the page's own functions would find no element or get an empty list;
        // the count of 2 shows that it does not.
        QTest::newRow("page scripts cannot reach the reader")
            << page(u"<script>Document.prototype.querySelector = () => null; JSON.parse = () => [];</script>"_s + valid)
            << leadsPage << QString() << readNote(2);
        QTest::newRow("not JSON")
            << page(exportElement(u"[{"_s)) << leadsPage << QString()
            << u"Export not imported: The data couldn’t be read because it isn’t in the correct format."_s;
        QTest::newRow("another host") << page(valid) << QUrl(u"https://elsewhere.example/leads"_s) << QString()
                                      << ExportRead::returnToProvider;
        // Host names ignore case, so this still matches the connection's address.
        QTest::newRow("host in capitals")
            << page(valid) << QUrl(u"https://CRM.Provider.example/leads/list"_s) << QString() << readNote(2);
        // Too large for a page given as text, so the page's own script builds these.
        const QString build = uR"(const e = document.createElement('script'); e.type = 'application/json';
            e.setAttribute('data-quorvane-records', 'v1'); e.textContent = '[]' + ' '.repeat(%1);
            document.body.append(e);)"_s;
        // The array takes 2 units and the spaces the rest: 2 + 999,998 = 1,000,000 is read as an
        // empty list, and one space more is refused. Spaces after the array are valid JSON.
        QTest::newRow("export of 1,000,000 units") << page(QString()) << leadsPage << build.arg(999'998) << readNote(0);
        QTest::newRow("export of 1,000,001 units") << page(QString()) << leadsPage << build.arg(999'999) << noExport;
    }
    void pageOutcomes()
    {
        QFETCH(QString, html);
        QFETCH(QUrl, address);
        QFETCH(QString, prepare);
        QFETCH(QString, note);
        Fixture fixture;
        // This has to be a copy; a reference would follow the change and compare equal to itself.
        const Workspace before = fixture.store->workspace();
        QCOMPARE(fixture.readAt(html, address, prepare), note);
        // A successful read changes at least the connection's status, even with 0 records, so
        // those rows are left out.
        if (!note.startsWith(u"Read "_s))
            QVERIFY(fixture.store->workspace() == before);
    }

    void readBeforeAnyPageAsksToReturn()
    {
        Fixture fixture;
        QCOMPARE(fixture.read(), ExportRead::returnToProvider);
        QVERIFY(fixture.imported().isEmpty());
    }

    void readPendingWhenTheBrowserCloses()
    {
        Fixture fixture;
        // A browser apart from the fixture's, so that it can be destroyed during the read while
        // the store lives on.
        auto browser = std::make_unique<Browser>();
        browser->setCurrent(fixture.connection);
        ProviderPage& shown = *browser->view(fixture.connection);
        QVERIFY(web::load(shown, [&] { shown.showText(page(exportElement(twoRecords)), leadsPage); }));
        const Workspace before = fixture.store->workspace();
        int notes = 0;
        connect(browser.get(), &Browser::noteChanged, this, [&] { ++notes; });
        // Closing the page answers the read with nothing; that is no outcome of the read.
        browser->readExport(*fixture.store);
        browser.reset();
        // Gives a late answer time to arrive; without this the count would be checked before a
        // note could come.
        QTest::qWait(300);
        QCOMPARE(notes, 0);
        QVERIFY(fixture.store->workspace() == before);
    }

    void nothingHappensWithoutCurrentConnection()
    {
        Fixture fixture;
        fixture.browser.setCurrent(std::nullopt);
        QSignalSpy noted(&fixture.browser, &Browser::noteChanged);
        fixture.browser.readExport(*fixture.store);
        fixture.browser.reconnect();
        QTest::qWait(300);
        QCOMPARE(noted.size(), 0);
    }

    void reconnectLoadsTheConnectionAddress()
    {
        Browser browser;
        // The .invalid domain is reserved and does not resolve, so the failure needs no server.
        const Connection unreachable(u"Provider"_s, u"https://crm.provider.invalid/sign-in"_s);
        browser.setCurrent(unreachable);
        QSignalSpy noted(&browser, &Browser::noteChanged);
        browser.reconnect();
        QVERIFY(noted.wait(20000));
        QCOMPARE(browser.note(), u"Live access needs attention: net::ERR_NAME_NOT_RESOLVED. Saved workspace data "
                                 "remains available."_s);
        QCOMPARE(browser.view(unreachable)->url(), QUrl(unreachable.url));

        // The space makes the host invalid, so the address parses to nothing and no load is tried.
        // The count stays at the one signal of the failed load, which also shows that switching
        // connections announces no note.
        const Connection unparsable(u"Typo"_s, u"https://crm provider"_s);
        browser.setCurrent(unparsable);
        browser.reconnect();
        QTest::qWait(500);
        QCOMPARE(browser.view(unparsable)->url(), QUrl());
        QCOMPARE(noted.size(), 1);
    }

    // Both connections have the same address, so only their ids can keep them apart.
    void connectionsKeepSeparateSignIns()
    {
        const Connection first(u"Shop A"_s, u"https://crm.provider.example/"_s);
        const Connection second(u"Shop B"_s, u"https://crm.provider.example/"_s);
        // A script's result is its last expression, so this stores the value and also confirms it.
        const QString signIn = u"localStorage.setItem('session', 'shop-a'); localStorage.getItem('session')"_s;
        const QString session = u"localStorage.getItem('session')"_s;
        {
            // The inner scope destroys this browser before the later one opens the same named
            // storage.
            Browser browser;
            ProviderPage* a = browser.view(first);
            ProviderPage* b = browser.view(second);
            QCOMPARE(browser.view(first), a);
            QVERIFY(a != b && a->profile() != b->profile());
            QCOMPARE(a->profile()->storageName(), first.id.text());
            // An off-the-record profile keeps nothing on disk, and the sign-in could not outlive
            // this browser.
            QVERIFY(!a->profile()->isOffTheRecord());
            // Both pages get the same address and therefore the same origin, so it is the profile
            // that separates their localStorage.
            QVERIFY(web::load(*a, [&] { a->showText(page(QString()), leadsPage); }));
            QVERIFY(web::load(*b, [&] { b->showText(page(QString()), leadsPage); }));
            QCOMPARE(web::evaluate(*a, signIn).toString(), u"shop-a"_s);
            QCOMPARE(web::evaluate(*b, session), QVariant());
        }
        // A later browser (as after a restart) finds the first connection still signed in.
        Browser later;
        ProviderPage* again = later.view(first);
        QVERIFY(web::load(*again, [&] { again->showText(page(QString()), leadsPage); }));
        QCOMPARE(web::evaluate(*again, session).toString(), u"shop-a"_s);
    }

    void panelFollowsTheBrowser()
    {
        Fixture fixture;
        fixture.browser.setCurrent(std::nullopt);
        // Made visible first, so that the last check shows the Done button hiding it.
        fixture.browser.setVisible(true);
        ConnectionPanel panel(fixture.browser, *fixture.store);
        auto* title = panel.findChild<QLabel*>(u"connection-title"_s);
        auto* note = panel.findChild<QLabel*>(u"connection-note"_s);
        auto* hint = panel.findChild<QLabel*>(u"connection-hint"_s);
        QVERIFY(title && note && hint);
        QCOMPARE(title->text(), u"Connection"_s);
        QCOMPARE(hint->text(),
                 u"CAPTCHA or verification? Complete it here. This build does not automate external writes."_s);
        QCOMPARE(panel.findChild<QPushButton*>(u"connection-reconnect"_s)->text(), u"Reconnect"_s);
        QCOMPARE(panel.findChild<QPushButton*>(u"connection-read"_s)->text(), u"Read supported export"_s);
        // No web view exists until a connection is current.
        QVERIFY(!panel.findChild<BrowserView*>());
        for (QLabel* label : {title, note, hint})
            QCOMPARE(label->textFormat(), Qt::PlainText);

        // The name holds markup on purpose: with plain text labels it must appear letter for
        // letter.
        Connection named(u"<b>Acme</b> CRM"_s, u"https://crm.provider.example/"_s);
        fixture.browser.setCurrent(named);
        QCOMPARE(title->text(), u"<b>Acme</b> CRM"_s);
        auto* view = panel.findChild<BrowserView*>(u"connection-web"_s);
        QVERIFY(view);
        QCOMPARE(view->page(), fixture.browser.view(named));

        QSignalSpy noted(&fixture.browser, &Browser::noteChanged);
        panel.findChild<QPushButton*>(u"connection-read"_s)->click();
        QVERIFY(!noted.isEmpty() || noted.wait(20000));
        // No page was loaded for this connection, so the read ends by asking the user to return to
        // the provider.
        QCOMPARE(note->text(), ExportRead::returnToProvider);

        panel.findChild<QPushButton*>(u"connection-done"_s)->click();
        QVERIFY(!fixture.browser.isVisible());
    }
};

QUORVANE_TEST_MAIN(BrowserTest)
#include "tst_browser.moc"

#include "pages/catalogue/WebsiteImportSheet.h"
#include "support/GapProbe.h"
#include "support/HostilePages.h"
#include "support/ScriptedNetwork.h"
#include "support/TestMain.h"

#include "CatalogueFixture.h"

#include <QPushButton>
#include <QSignalSpy>

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

const QString address = u"https://shop.example.com/services"_s;

// The page as the network hands it over: UTF-8 in 64 KB chunks, one per turn of the event loop, cut to
// the 2,000,000 bytes the page reader takes.
test::ScriptedPage delivered(const QString& html)
{
    const QByteArray bytes = html.toUtf8().left(2'000'000);
    test::ScriptedPage page;
    for (qsizetype at = 0; at < bytes.size(); at += 65536)
        page.chunks.append(bytes.mid(at, 65536));
    return page;
}

} // namespace

// The website import sheet reading hostile 2 MB pages over a scripted network: the main thread's
// longest gap (a 1 ms timer notes every gap between its ticks) from pressing "Find items" until the
// review or the empty state shows, the page's reading, extraction and rows included.
class ImportBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void importPage_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("entries");
        for (const test::HostilePage& page : test::hostilePages())
            QTest::newRow(page.name) << page.html << page.entries;
        const QString pairs = u"<h2>a</h2>$1 "_s.repeated(2'000'000 / 13);
        QTest::newRow("heading and price pairs") << pairs << 1;
    }
    void importPage()
    {
        QFETCH(QString, html);
        QFETCH(int, entries);
        test::CatalogueFixture store;
        test::Script script;
        script.host(u"shop.example.com"_s, {u"93.184.216.34"_s});
        script.page(address, delivered(html));
        WebsiteImportSheet sheet(store.tenant, {}, nullptr,
                                 [&] { return std::make_unique<CatalogueFetcher>(script.transport()); });
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        sheet.controller().setAddress(address);
        auto* scan = sheet.findChild<QPushButton*>(u"scan-products"_s);
        QVERIFY(scan);

        // Waiting in the event loop itself: QTRY's waits sleep between their turns.
        QSignalSpy changed(&sheet.controller(), &WebsiteImportController::changed);
        test::GapProbe probe;
        QBENCHMARK_ONCE
        {
            probe.start();
            scan->click();
            while (sheet.controller().busy())
                QVERIFY(changed.wait(60000));
            probe.stop();
        }
        qInfo("%s: longest main-thread gap %.1f ms; read and extracted in %.0f ms", QTest::currentDataTag(),
              probe.longest(), probe.elapsed());
        QVERIFY(sheet.controller().issue().isEmpty());
        QCOMPARE(sheet.controller().candidates().size(), entries);
    }
};

QUORVANE_TEST_MAIN(ImportBenchmark)
#include "bench_import.moc"

#include "core/tenant/WebsiteCatalogue.h"
#include "support/HostilePages.h"
#include "support/TestMain.h"

#include <QElapsedTimer>

using namespace quorvane;
using namespace Qt::StringLiterals;

// Pages built to make a backtracking scan rescan to the end from every opening.
class WebsiteCatalogueBench : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hostilePage_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("entries");
        for (const test::HostilePage& page : test::hostilePages())
            QTest::newRow(page.name) << page.html << page.entries;
    }
    void hostilePage()
    {
        QFETCH(QString, html);
        QFETCH(int, entries);
        QElapsedTimer timer;
        timer.start();
        const QList<CatalogueEntry> found = WebsiteCatalogue::extract(html, u"https://shop.example.com/"_s, u"CAD"_s);
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(found.size(), entries);
        qInfo("%s: %lld ms", QTest::currentDataTag(), elapsed);
        // Linear scans take milliseconds here; a rescan to the end per tag takes minutes. The bound is
        // loose enough for a loaded machine and still catches the quadratic case.
        QVERIFY2(elapsed < 5000, qPrintable(u"%1 ms"_s.arg(elapsed)));
    }
};

QUORVANE_TEST_MAIN(WebsiteCatalogueBench)
#include "bench_websitecatalogue.moc"

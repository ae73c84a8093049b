#include "core/tenant/WebsiteCatalogue.h"
#include "support/TestMain.h"

#include <QElapsedTimer>

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype pageSize = 2'000'000;

// `unit` repeated, then padded with plain text to a full-size page.
QString page(const QString& unit, int times, const QString& tail = QString())
{
    QString html = unit.repeated(times) + tail;
    if (html.size() < pageSize)
        html += QString(pageSize - html.size(), u'x');
    return html;
}

} // namespace

// Pages built to make a backtracking scan rescan to the end from every opening.
class WebsiteCatalogueBench : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hostilePage_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("entries");
        QTest::newRow("unclosed JSON-LD scripts") << page(u"<script type=\"application/ld+json\">{"_s, 2000) << 0;
        QTest::newRow("script openings without >") << page(u"<script type=\"application/ld+json\" "_s, 2000) << 0;
        QTest::newRow("plain scripts, one block at the end") << page(
            u"<script>"_s, 2000,
            u"<script type=\"application/ld+json\">{\"@type\":\"Product\",\"name\":\"Wash\",\"offers\":{\"price\":5}}</script>"_s)
                                                             << 1;
        QTest::newRow("unclosed navigation") << page(u"<nav><h2>A</h2>$1"_s, 2000) << 1;
        QTest::newRow("unclosed headings") << page(u"<h2>Wash $5 "_s, 20000) << 0;
        QTest::newRow("heading openings without >") << page(u"<h2 "_s, 20000) << 0;
        QTest::newRow("a < with no >") << (u"<h2>A</h2>"_s + page(u"< $"_s, 100000)) << 0;
        QString priced;
        for (int i = 0; i < 10000; ++i)
            priced += u"<h3>Service %1</h3><p>Done while you wait. $%1.00</p>"_s.arg(i);
        QTest::newRow("10,000 priced headings") << page(priced, 1) << 20;
        QString items = u"{\"@graph\":["_s;
        for (int i = 0; i < 20000; ++i)
            items +=
                u"{\"@type\":\"Product\",\"name\":\"Part %1\",\"description\":\"<b>OEM</b>\",\"offers\":{\"price\":\"%1\"}},"_s
                    .arg(i);
        items += u"{}]}"_s;
        QTest::newRow("huge JSON-LD block")
            << page(u"<script type=\"application/ld+json\">"_s + items + u"</script>"_s, 1) << 20;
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

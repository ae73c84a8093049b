/*
 * Checks the sheet that adds one product by hand: text set on the controller is parsed and passed
 * to the tenant store by add(), which returns whether the sheet is finished. A refusal leaves a
 * sentence in issue() and the catalogue unchanged, while a success or a skipped duplicate is
 * reported through the store's notice. Price errors and errors in the name or category have
 * different sentences, so the cases also show which check answered.
 */
#include "pages/catalogue/ProductEntryController.h"
#include "support/TestMain.h"

#include "CatalogueFixture.h"

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

const QString priceSentence = u"Use a non-negative price with at most two decimal places (for example 85.00)."_s;
const QString entrySentence = u"Enter a name, supported currency and fixed price between 0 and 1,000,000."_s;

} // namespace

class ProductEntryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void price_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<qint64>("cents"); // -1: refused
        QTest::newRow("whole") << u"85"_s << qint64(8500);
        QTest::newRow("one decimal") << u"85.5"_s << qint64(8550);
        // Commas are accepted as thousands separators only in the right places: 1,234.50 becomes
        // 123450 cents, while 12,34 below is refused.
        QTest::newRow("thousands") << u"1,234.50"_s << qint64(123450);
        QTest::newRow("spaces around") << u"  85.00 \n"_s << qint64(8500);
        QTest::newRow("negative") << u"-5"_s << qint64(-1);
        QTest::newRow("three decimals") << u"85.999"_s << qint64(-1);
        QTest::newRow("misplaced comma") << u"12,34"_s << qint64(-1);
        // One cent over the limit. The refusal carries the price sentence, not the entry sentence
        // that states the range.
        QTest::newRow("above a million") << u"1000000.01"_s << qint64(-1);
        QTest::newRow("empty") << QString() << qint64(-1);
    }
    void price()
    {
        QFETCH(QString, price);
        QFETCH(qint64, cents);
        test::CatalogueFixture store(u"CAD"_s, {});
        ProductEntryController sheet(store.tenant);
        // The name is valid in all rows, so the price alone decides the outcome.
        sheet.setName(u"Wheel alignment"_s);
        sheet.setPrice(price);
        QCOMPARE(sheet.add(), cents >= 0);
        const QList<CatalogueEntry>& catalogue = store.tenant.data().catalogue;
        if (cents < 0) {
            QCOMPARE(sheet.issue(), priceSentence);
            QVERIFY(catalogue.isEmpty());
        } else {
            QCOMPARE(catalogue.size(), 1);
            QCOMPARE(catalogue[0].item.cents, cents);
        }
    }

    // The name is trimmed before it is stored, but category and description keep their spaces and
    // line breaks exactly.
    void keepsWhatWasTyped()
    {
        test::CatalogueFixture store(u"GBP"_s, {});
        ProductEntryController sheet(store.tenant);
        // The sheet starts with CAD whatever the tenant uses; shown() is what picks up the
        // tenant's currency, so it has to run before add() for a GBP shop.
        QCOMPARE(sheet.currency(), u"CAD"_s);
        sheet.shown();
        QCOMPARE(sheet.currency(), u"GBP"_s);
        sheet.setName(u"  Brake flush \n"_s);
        sheet.setPrice(u"120"_s);
        sheet.setCategory(u" Brakes "_s);
        sheet.setDescription(u"Includes fluid.\nNot for ABS units. "_s);
        QVERIFY(sheet.add());
        QCOMPARE(store.tenant.data().catalogue.size(), 1);
        const CatalogueEntry& added = store.tenant.data().catalogue[0];
        QCOMPARE(added.item.name, u"Brake flush"_s);
        QCOMPARE(added.category, u" Brakes "_s);
        QCOMPARE(added.item.details, u"Includes fluid.\nNot for ABS units. "_s);
        QCOMPARE(added.currency, u"GBP"_s);
        QCOMPARE(added.sourceURL, std::nullopt);
        // A product typed in by hand is approved straight away and is not marked as custom.
        QVERIFY(added.item.approved && !added.item.custom);
        QCOMPARE(store.tenant.notice(), u"Added 1 item. Skipped 0 duplicates; existing prices were kept."_s);
    }

    void storeRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        QTest::newRow("name of spaces") << u"   "_s << QString();
        QTest::newRow("punctuation name") << u"!!!"_s << QString();
        QTest::newRow("name of 161") << QString(161, u'n') << QString();
        QTest::newRow("category of 121") << u"Tow"_s << QString(121, u'c');
    }
    // The price is valid throughout, so a refusal comes from the name or the category. The name
    // must stay as typed, even when it is only spaces, so that the user can correct it.
    void storeRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, category);
        test::CatalogueFixture store(u"CAD"_s, {});
        ProductEntryController sheet(store.tenant);
        sheet.setName(name);
        sheet.setCategory(category);
        sheet.setPrice(u"85"_s);
        QVERIFY(!sheet.add());
        QCOMPARE(sheet.issue(), entrySentence);
        QCOMPARE(sheet.name(), name);
        QVERIFY(store.tenant.data().catalogue.isEmpty());
    }

    // A duplicate counts as success, so add() returns true although nothing is stored. "Oil
    // Change!" matches the entry the fixture starts with, and that entry keeps its 7000 cents
    // instead of taking the typed 99.00.
    void duplicateCloses()
    {
        test::CatalogueFixture store;
        ProductEntryController sheet(store.tenant);
        sheet.setName(u"Oil Change!"_s);
        sheet.setPrice(u"99"_s);
        QVERIFY(sheet.add());
        QCOMPARE(store.tenant.data().catalogue.size(), 1);
        QCOMPARE(store.tenant.data().catalogue[0].item.cents, 7000);
        QCOMPARE(store.tenant.notice(), u"Added 0 items. Skipped 1 duplicate; existing prices were kept."_s);
    }

    void lockedStorage()
    {
        test::CatalogueFixture store;
        // An account activated without a vault has nowhere to save, so even a valid entry is
        // refused and the store's own sentence reaches the sheet.
        store.tenant.activate(u"carol@example.com"_s, nullptr);
        ProductEntryController sheet(store.tenant);
        sheet.setName(u"Tow"_s);
        sheet.setPrice(u"90"_s);
        QVERIFY(!sheet.add());
        QCOMPARE(sheet.issue(), u"Storage is locked."_s);
    }
};

QUORVANE_TEST_MAIN(ProductEntryTest)
#include "tst_productentry.moc"

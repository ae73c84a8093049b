/*
 * Tests the products page from its rules up to its widgets. The first cases call the pure
 * functions that label categories and sources, filter the shop's catalogue by tab and search text,
 * and sort it into groups. The last two build the whole page with a client, tenant store and hub,
 * then read the cards or drive the quick-add row as a user would. Widgets are found by object
 * name, so renaming one in the page breaks these cases.
 */
#include "pages/catalogue/AddedRowDelegate.h"
#include "pages/catalogue/ApprovedListModel.h"
#include "pages/products/ProductsRules.h"
#include "pages/products/ProductsScreen.h"
#include "support/TestMain.h"

#include "../account/MockAccount.h"
#include "CatalogueFixture.h"
#include "account/ClientWorld.h"
#include "hub/LiveHub.h"
#include "platform/MemoryKeychain.h"
#include "platform/Settings.h"
#include "support/FakeSoundPlayer.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

using namespace quorvane;
using namespace Qt::StringLiterals;

using Text = std::optional<QString>;

namespace {

// The id is the name, so two items with the same name also share an id. Fields left out stay
// unset, which the rules treat differently from a value such as false.
ShopCatalogItem item(const QString& name, Text category = {}, Text kind = {}, std::optional<bool> active = {},
                     Text code = {})
{
    ShopCatalogItem i;
    i.id = name;
    i.name = name;
    i.category = std::move(category);
    i.kind = std::move(kind);
    i.active = active;
    i.code = std::move(code);
    return i;
}

// Keeps the order of the items, so comparing the result checks sorting as well as content.
QStringList names(const QList<ShopCatalogItem>& items)
{
    QStringList out;
    for (const ShopCatalogItem& i : items)
        out.append(i.name);
    return out;
}

} // namespace

class ProductsScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Known keys are matched after trimming and without regard to case. Other text has underscores
    // turned into spaces and its words capitalised, so hvac_repair gives "Hvac Repair". "Oil
    // Change" with a space misses the oil_change key and therefore stays singular. Blank and
    // missing categories both become "Other".
    void categoryLabel_data()
    {
        QTest::addColumn<Text>("category");
        QTest::addColumn<QString>("label");
        QTest::newRow("ac") << Text(u" AC "_s) << u"A/C"_s;
        QTest::newRow("a/c") << Text(u"a/c"_s) << u"A/C"_s;
        QTest::newRow("oil_change") << Text(u"oil_change"_s) << u"Oil changes"_s;
        QTest::newRow("OIL_CHANGE") << Text(u"OIL_CHANGE"_s) << u"Oil changes"_s;
        QTest::newRow("Oil_Change") << Text(u"Oil_Change"_s) << u"Oil changes"_s;
        QTest::newRow("Oil Change is not a key") << Text(u"Oil Change"_s) << u"Oil Change"_s;
        QTest::newRow("hvac_repair") << Text(u"hvac_repair"_s) << u"Hvac Repair"_s;
        QTest::newRow("upper words lowered") << Text(u"FLUID SERVICE"_s) << u"Fluid Service"_s;
        QTest::newRow("tires") << Text(u"Tires"_s) << u"Tires"_s;
        QTest::newRow("blank") << Text(u"  "_s) << u"Other"_s;
        QTest::newRow("missing") << Text() << u"Other"_s;
    }
    void categoryLabel()
    {
        QFETCH(Text, category);
        QFETCH(QString, label);
        QCOMPARE(products::categoryLabel(category), label);
    }

    // Unlike categories, sources are matched exactly: "seed" becomes "Standard" but "Seed" is
    // passed through. An absent source means the CRM, while an empty one stays empty.
    void sourceLabel_data()
    {
        QTest::addColumn<Text>("source");
        QTest::addColumn<QString>("label");
        QTest::newRow("absent") << Text() << u"CRM"_s;
        QTest::newRow("jobs") << Text(u"alldata_jobs"_s) << u"ALLDATA jobs"_s;
        QTest::newRow("inventory") << Text(u"alldata_inventory"_s) << u"ALLDATA parts"_s;
        QTest::newRow("website") << Text(u"website"_s) << u"Website"_s;
        QTest::newRow("manual") << Text(u"manual"_s) << u"Manual"_s;
        QTest::newRow("seed") << Text(u"seed"_s) << u"Standard"_s;
        QTest::newRow("case-sensitive") << Text(u"Seed"_s) << u"Seed"_s;
        QTest::newRow("other verbatim") << Text(u"shopify"_s) << u"shopify"_s;
        QTest::newRow("empty") << Text(u""_s) << QString();
    }
    void sourceLabel()
    {
        QFETCH(Text, source);
        QFETCH(QString, label);
        QCOMPARE(products::sourceLabel(source), label);
    }

    void live_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all active") << u"All"_s << QString() << QStringList{u"Pads"_s, u"Filter"_s, u"Bulb"_s};
        QTest::newRow("services") << u"Services"_s << QString() << QStringList{u"Pads"_s, u"Bulb"_s};
        // Only the exact kind "product" counts as a product. Bulb, whose kind is "Product", falls
        // under services together with Pads, which has no kind.
        QTest::newRow("products exact kind") << u"Products"_s << QString() << QStringList{u"Filter"_s};
        QTest::newRow("code is searched") << u"All"_s << u"flt-9"_s << QStringList{u"Filter"_s};
        QTest::newRow("category is searched") << u"All"_s << u"BRAKE"_s << QStringList{u"Pads"_s};
        QTest::newRow("source label is not") << u"All"_s << u"Standard"_s << QStringList{};
    }
    void live()
    {
        QFETCH(QString, tab);
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        // Old is the one item marked inactive and appears in no row. Pads and Bulb leave the flag
        // unset, which counts as active.
        QList<ShopCatalogItem> catalog = {item(u"Pads"_s, u"brakes"_s),
                                          item(u"Filter"_s, {}, u"product"_s, true, u"FLT-9"_s),
                                          item(u"Old"_s, {}, {}, false), item(u"Bulb"_s, {}, u"Product"_s)};
        // Gives Pads the label "Standard" on screen, so the last row shows that a search does not
        // look at source labels.
        catalog[0].source = u"seed"_s;
        QCOMPARE(names(products::live(catalog, products::kindOf(tab), search)), expected);
    }

    // Groups are sorted by their label, not their raw key, and "Other" takes its alphabetical
    // place instead of going last. Within a group, names sort by code point, so lower-case
    // "alignment" follows "Brake pads". The two Battery items compare equal and must keep their
    // input order; the kind p2 tells them apart.
    void groupOrder()
    {
        const QList<CatalogGroup> grouped = products::groups(
            {item(u"Tire"_s, u"tires"_s), item(u"x"_s, {}), item(u"alignment"_s, u"brakes"_s),
             item(u"Battery"_s, u"brakes"_s), item(u"Brake pads"_s, u"brakes"_s), item(u"Freon"_s, u"ac"_s),
             item(u"Battery"_s, u"brakes"_s, u"p2"_s)});
        QStringList labels;
        for (const CatalogGroup& g : grouped)
            labels.append(g.label);
        QCOMPARE(labels, (QStringList{u"A/C"_s, u"Brakes"_s, u"Other"_s, u"Tires"_s}));
        QCOMPARE(names(grouped.at(1).items),
                 (QStringList{u"Battery"_s, u"Battery"_s, u"Brake pads"_s, u"alignment"_s}));
        QCOMPARE(grouped.at(1).items.at(1).kind, Text(u"p2"_s)); // stable
    }

    void codePointOrder_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // U+FF21 sorts before U+1F697 by code point, after it by UTF-16 unit.
        QTest::newRow("beyond the BMP") << u"\uFF21"_s << u"\U0001F697"_s;
        QTest::newRow("upper before lower") << u"Zed"_s << u"apple"_s;
        // A decomposed "é" sorts as U+00E9, after "f", not as the "e" it starts with.
        QTest::newRow("canonical forms") << u"f"_s << u"e\u0301"_s;
    }
    // Both directions are checked, because a comparison that returned true either way would pass
    // the first check and still break sorting.
    void codePointOrder()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QVERIFY(products::codePointLess(first, second));
        QVERIFY(!products::codePointLess(second, first));
        // The composed and decomposed forms of the same letter must be equivalent, with neither
        // before the other, or names that look identical would be ordered by how they were typed.
        QVERIFY(!products::codePointLess(u"\u00E9"_s, u"e\u0301"_s)
                && !products::codePointLess(u"e\u0301"_s, u"\u00E9"_s));
    }

    void oneCardPerCategory()
    {
        test::CatalogueFixture store(u"CAD"_s, {});
        test::MockAccount mock;
        CRM& crm = mock.signedIn(u"/website-login"_s);
        QVERIFY(mock.settle());
        // The settings file goes in the fixture's folder and the keychain stays in memory, so the
        // user's own are left alone. These objects are declared before the page so that they are
        // destroyed after it.
        auto settings = Settings::atPath(store.folder.path(u"hub.ini"_s));
        test::FakeSoundPlayer sound;
        MemoryKeychain keychain;
        LiveHub hub(*settings, sound, keychain);
        ProductsScreen page(crm, store.tenant, hub);
        page.resize(1100, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Sums up each card as title, item count and first row, such as "Brakes / 1 item / Brake
        // pad replacement (front axle)". It reads the widgets anew on each call, so it can be used
        // again after a search.
        const auto shown = [&] {
            QStringList cards;
            // findChildren also returns hidden widgets, so a card that was merely hidden by a
            // search would still be listed.
            for (QWidget* card : page.findChildren<QWidget*>(u"products-group"_s)) {
                auto* list = card->findChild<QListView*>();
                cards.append(card->findChild<QLabel*>(u"card-title"_s)->text() + u" / "_s
                             + card->findChild<QLabel*>(u"card-subtitle"_s)->text() + u" / "_s
                             + list->model()->index(0, 0).data().toString());
            }
            return cards;
        };
        // The cabin air filter is inactive: its card "Parts" is not shown.
        const QStringList all{
            u"Brakes / 1 item / Brake pad replacement (front axle)"_s, u"Electrical / 1 item / Battery replacement"_s,
            u"Inspection / 1 item / Multi-point inspection"_s, u"Maintenance / 3 items / Conventional oil change"_s,
            u"Tires / 3 items / Four-wheel alignment"_s};
        QCOMPARE(shown(), all);
        page.findChild<QLineEdit*>(u"products-search"_s)->setText(u"oil"_s);
        // No events are processed between setting the text and this check, so the page has to
        // replace its cards while handling the text change. The count covers the matches only: 2
        // of the 3 maintenance items.
        QCOMPARE(shown(), QStringList{u"Maintenance / 2 items / Conventional oil change"_s});
        page.findChild<QLineEdit*>(u"products-search"_s)->setText(u"no such thing"_s);
        QVERIFY(shown().isEmpty());
        // With no cards left, the page must show a status widget in their place instead of staying
        // blank.
        QVERIFY(page.findChild<QWidget*>(u"products-status"_s));
    }

    // Follows one product through the quick-add row: a refused price, a successful add with the
    // Return key, and removal by clicking in the list.
    void quickAddAndRemoval()
    {
        test::CatalogueFixture store(u"CAD"_s, {});
        test::ClientWorld world;
        auto crm = world.client();
        auto settings = Settings::atPath(store.folder.path(u"hub.ini"_s));
        test::FakeSoundPlayer sound;
        MemoryKeychain keychain;
        LiveHub hub(*settings, sound, keychain);
        ProductsScreen page(*crm, store.tenant, hub);
        page.resize(1100, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* name = page.findChild<QLineEdit*>(u"products-quick-name"_s);
        auto* price = page.findChild<QLineEdit*>(u"products-quick-price"_s);
        auto* add = page.findChild<QPushButton*>(u"products-quick-add"_s);
        QVERIFY(!add->isEnabled());
        name->setText(u"Rotation"_s);
        price->setText(u"abc"_s);
        // The button becomes available once both fields have text, even if the price cannot be
        // read. The price is checked on the click, which answers with a toast and keeps the name
        // for another try.
        QVERIFY(add->isEnabled());
        add->click();
        QCOMPARE(hub.toast(), Text(u"Enter a price like 89.99"_s));
        QCOMPARE(name->text(), u"Rotation"_s);

        price->setText(u"40"_s);
        name->setFocus();
        // The key goes straight to the price field whichever widget has focus, so this covers
        // Return in that field as a second way to add. Exactly one entry must result, so Return
        // must not also trigger the button.
        QTest::keyClick(price, Qt::Key_Return);
        QCOMPARE(store.tenant.data().catalogue.size(), 1);
        // The row has no category field, so the entry is stored with an empty category.
        QCOMPARE(store.tenant.data().catalogue.first().category, QString());
        QVERIFY(name->text().isEmpty() && price->text().isEmpty());

        auto* list = page.findChild<QListView*>(u"products-added"_s);
        // The list may appear only after a later pass of the event loop, and its row has no usable
        // rectangle until it has been laid out.
        QTRY_VERIFY(list->isVisible());
        const QRect row = list->visualRect(list->model()->index(0, 0));
        // The remove area belongs to the delegate's painting and is not a child widget, so its
        // position is taken from the delegate itself. visualRect gives viewport coordinates, so
        // the click goes to the viewport and not to the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, AddedRowDelegate::removeRect(row).center());
        // The entry is gone as soon as the click returns, without a confirmation step.
        QVERIFY(store.tenant.data().catalogue.isEmpty());
        QCOMPARE(hub.toast(), Text(u"Removed Rotation"_s));
    }
};

QUORVANE_TEST_MAIN(ProductsScreenTest)
#include "tst_productsscreen.moc"

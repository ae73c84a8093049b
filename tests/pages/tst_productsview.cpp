/*
 * Tests the approved catalogue at two levels: the rule functions, called on a tenant store or on
 * plain entries, and the ProductsView, driven by key presses and mouse clicks. Tests that change
 * the catalogue read the result back from the tenant's data, so a change counts only once it is in
 * the store. The widget tests share one client that initTestCase makes before they run, while each
 * test builds its own store, so no stored items pass from one test to the next. Slots ending in
 * _data supply the rows for the slot of the same name.
 */
#include "pages/catalogue/ApprovedListModel.h"
#include "pages/catalogue/ApprovedRowDelegate.h"
#include "pages/catalogue/CatalogueRules.h"
#include "pages/catalogue/ProductsView.h"
#include "support/TestMain.h"

#include "CatalogueFixture.h"
#include "account/ClientWorld.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

// Compared word for word with the tenant's notice after a rejected quick add. One text covers both
// a missing name and a bad price.
const QString inputNotice = u"Enter a service name and a valid non-negative price."_s;

// The category comes before the details here, but the constructor takes the details first. Price
// and currency are fixed, as the tests using this helper check only texts and links.
CatalogueEntry entry(const QString& name, const QString& category, const QString& details,
                     std::optional<QString> source = std::nullopt)
{
    return CatalogueEntry(name, details, 1000, category, u"CAD"_s, std::move(source));
}

QStringList names(const QList<CatalogueEntry>& entries)
{
    QStringList out;
    for (const CatalogueEntry& e : entries)
        out.append(e.item.name);
    return out;
}

// Finds the button by its exact visible text. QFAIL returns from this helper only, so the calling
// test is marked as failed but still runs its next lines.
void press(QMessageBox* dialog, const QString& text)
{
    for (QAbstractButton* button : dialog->buttons())
        if (button->text() == text)
            return button->click();
    QFAIL("no such button");
}

} // namespace

// The class is declared in a .cpp file, so the moc output has to be included at the end of that
// file for its meta-object code to be built.
class ProductsViewTest : public QObject {
    Q_OBJECT

    test::ClientWorld m_world;
    // Empty until initTestCase fills it. Declared after m_world, so it is destroyed before the
    // world it came from.
    test::Client m_crm;

    // A shown view over its own store. The view is declared last and so destroyed first, while the
    // store and the list its callback writes to still exist. The callback holds this, so a Panel
    // must stay where it was built.
    struct Panel {
        test::CatalogueFixture store;
        QList<QUrl> opened;
        std::unique_ptr<ProductsView> view;
        explicit Panel(CRM& crm, const QStringList& stored = {u"oil change"_s})
            : store(u"USD"_s, stored)
        {
            // The callback only records the URL it is given, which lets a test compare exactly
            // what a click asked to open.
            view = std::make_unique<ProductsView>(crm, store.tenant, nullptr,
                                                  [this](const QUrl& url) { opened.append(url); });
            view->resize(720, 640);
            view->show();
            // Clicks and focus checks need a window that is really on screen, so the constructor
            // waits for that before any test goes on.
            QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        }
        // Looks the field up by object name and gives null when there is none, so renaming a field
        // in the view breaks the tests here.
        QLineEdit* field(const char* name) const { return view->findChild<QLineEdit*>(QLatin1String(name)); }
    };

private Q_SLOTS:
    void initTestCase() { m_crm = m_world.client(); }

    void filtered_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty keeps all in order") << QString() << QStringList{u"Oil change"_s, u"Tires"_s, u"Wipers"_s};
        QTest::newRow("case-insensitive name") << u"OIL"_s << QStringList{u"Oil change"_s};
        QTest::newRow("category is searched") << u"service"_s << QStringList{u"Oil change"_s, u"Wipers"_s};
        QTest::newRow("details are searched") << u"winter"_s << QStringList{u"Tires"_s};
        // No field of Wipers holds a space, so this row passes only if the fields are searched as
        // one text with a space between them.
        QTest::newRow("one space matches all") << u" "_s << QStringList{u"Oil change"_s, u"Tires"_s, u"Wipers"_s};
        // Oil change starts its text with the name, so nothing stands before "Oil". A search that
        // was trimmed first would find it and fail this row.
        QTest::newRow("untrimmed search") << u" oil"_s << QStringList{};
    }
    void filtered()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        const QList<CatalogueEntry> all = {entry(u"Oil change"_s, u"Service"_s, QString()),
                                           entry(u"Tires"_s, QString(), u"Winter set"_s),
                                           entry(u"Wipers"_s, u"Service"_s, QString())};
        QCOMPARE(names(catalogue::filtered(all, search)), expected);
    }

    void quickAdd_data()
    {
        QTest::addColumn<bool>("panel");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("stored"); // the new entry's name; empty when none was added
        using O = catalogue::QuickAddOutcome;
        // The panel rule trims spaces and tabs but not line breaks, as the next row shows; the
        // page rule trims line breaks too.
        QTest::newRow("panel adds") << true << u" \tBrake flush\t "_s << u"89.99"_s << int(O::added)
                                    << u"Brake flush"_s;
        QTest::newRow("panel keeps a line break")
            << true << u"Brake flush\n"_s << u"10"_s << int(O::added) << u"Brake flush\n"_s;
        // A blank name is turned down as invalid input under the panel rule. Under the page rule
        // the same name gets as far as the store, and the outcome is refused.
        QTest::newRow("panel needs a name") << true << u"  "_s << u"10"_s << int(O::invalidInput) << QString();
        QTest::newRow("panel three decimals") << true << u"Wash"_s << u"1.999"_s << int(O::invalidInput) << QString();
        QTest::newRow("panel negative") << true << u"Wash"_s << u"-5"_s << int(O::invalidInput) << QString();
        // Case and punctuation do not make a name new. The outcome is still added, though the
        // catalogue keeps its single entry.
        QTest::newRow("panel duplicate skipped") << true << u"OIL-Change!"_s << u"5"_s << int(O::added) << QString();
        QTest::newRow("page trims line breaks")
            << false << u"\nBrake flush \n"_s << u"10"_s << int(O::added) << u"Brake flush"_s;
        QTest::newRow("page lets the store judge the name")
            << false << u"  "_s << u"10"_s << int(O::refused) << QString();
        QTest::newRow("page punctuation-only name") << false << u"!!!"_s << u"10"_s << int(O::refused) << QString();
        QTest::newRow("page invalid price") << false << u"Wash"_s << u"abc"_s << int(O::invalidInput) << QString();
    }
    void quickAdd()
    {
        QFETCH(bool, panel);
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(int, outcome);
        QFETCH(QString, stored);
        test::CatalogueFixture store(u"EUR"_s);
        const auto rule = panel ? catalogue::panelQuickAdd() : catalogue::pageQuickAdd();
        // Compared as int because the outcome column is declared as int.
        QCOMPARE(int(catalogue::quickAdd(store.tenant, name, price, rule)), outcome);
        const QList<CatalogueEntry>& catalogue = store.tenant.data().catalogue;
        // The fixture starts with one entry, so a real addition gives two, and a refused, invalid
        // or duplicate one leaves one.
        QCOMPARE(catalogue.size(), stored.isEmpty() ? 1 : 2);
        // Without an addition, last() would be the fixture's own entry and the checks below would
        // test the wrong item.
        if (stored.isEmpty())
            return;
        const CatalogueEntry& added = catalogue.last();
        QCOMPARE(added.item.name, stored);
        // Only the panel rule files new entries under a category. The currency below is not passed
        // to quickAdd; it comes from the store.
        QCOMPARE(added.category, panel ? u"Service"_s : QString());
        QCOMPARE(added.currency, u"EUR"_s);
        QVERIFY(added.item.approved && !added.item.custom && !added.sourceURL);
        QCOMPARE(added.id(), added.item.id);
    }

    void removeById()
    {
        test::CatalogueFixture store(u"CAD"_s, {u"a"_s, u"b"_s, u"c"_s});
        // A copy of the id, so it is still good after the entry is removed. Taking the middle of
        // three shows that the neighbours stay and keep their order.
        const Uuid middle = store.tenant.data().catalogue.at(1).id();
        QVERIFY(catalogue::remove(store.tenant, middle));
        QCOMPARE(names(store.tenant.data().catalogue), (QStringList{u"a"_s, u"c"_s}));

        TenantStore locked; // no record open
        // Without an open record the removal reports false and leaves the reason in error().
        QVERIFY(!catalogue::remove(locked, middle));
        QCOMPARE(locked.error(), std::optional(u"Storage is locked."_s));
    }

    void sourceLink_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("shown");
        QTest::newRow("https page") << u"https://shop.example/prices"_s << true;
        QTest::newRow("http") << u"http://shop.example/prices"_s << false;
        QTest::newRow("no host") << u"https:///prices"_s << false;
        QTest::newRow("script") << u"javascript:alert(1)"_s << false;
    }
    void sourceLink()
    {
        QFETCH(QString, url);
        QFETCH(bool, shown);
        QCOMPARE(catalogue::sourceLink(entry(u"x"_s, {}, {}, url)).has_value(), shown);
        // An entry without a source has no link, whatever the row holds.
        QVERIFY(!catalogue::sourceLink(entry(u"x"_s, {}, {})));
    }

    void returnInPriceAdds()
    {
        Panel panel(*m_crm);
        QLineEdit* name = panel.field("quick-name");
        QLineEdit* price = panel.field("quick-price");
        name->setText(u"Brake pads"_s);
        // Return in the name field must not add anything: the count stays at one and the typed
        // name is kept.
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(panel.store.tenant.data().catalogue.size(), 1);
        QCOMPARE(name->text(), u"Brake pads"_s);

        price->setText(u"89.99"_s);
        // Focus is put on the price first, so the later hasFocus check on the name shows that
        // adding moved it back.
        price->setFocus();
        QTest::keyClick(price, Qt::Key_Return);
        const QList<CatalogueEntry>& stored = panel.store.tenant.data().catalogue;
        QCOMPARE(stored.size(), 2);
        // 89.99 is stored as whole cents, 8999.
        QCOMPARE(stored.last().item.cents, qint64(8999));
        QCOMPARE(stored.last().currency, u"USD"_s);
        QVERIFY(name->text().isEmpty() && price->text().isEmpty());
        QTRY_VERIFY(name->hasFocus());
        QCOMPARE(panel.view->findChild<QLabel*>(u"approved-count"_s)->text(),
                 u"2 approved items · saved for this account on this computer"_s);

        // A rejected add keeps the typed price so that it can be corrected. The name was cleared
        // by the add before, so both fields are invalid here.
        price->setText(u"-1"_s);
        panel.view->findChild<QPushButton*>(u"quick-add"_s)->click();
        QCOMPARE(panel.store.tenant.notice(), inputNotice);
        QCOMPARE(price->text(), u"-1"_s);
    }

    void removalAsksFirst()
    {
        Panel panel(*m_crm, {u"a"_s, u"b"_s});
        auto* list = panel.view->findChild<QListView*>(u"approved-list"_s);
        QTRY_VERIFY(list->isVisible());
        // The rows are drawn by a delegate and have no button widgets, so the click point is
        // worked out from the delegate's own geometry for the row's rectangle. The cast needs the
        // list to use ApprovedRowDelegate.
        const auto clickRemove = [&](int row) {
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            auto* delegate = static_cast<ApprovedRowDelegate*>(list->itemDelegate());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, delegate->geometry(rect, row).remove.center());
        };
        clickRemove(0);
        QTRY_VERIFY(panel.view->removalDialog());
        QMessageBox* dialog = panel.view->removalDialog();
        QCOMPARE(dialog->text(), u"Remove this item from the approved catalogue?"_s);
        press(dialog, u"Cancel"_s);
        // The first dialog has to be gone before the next click, or removalDialog() could still
        // return it and the second answer would go to the wrong one.
        QTRY_VERIFY(!panel.view->removalDialog());
        QCOMPARE(panel.store.tenant.data().catalogue.size(), 2);

        clickRemove(1);
        QTRY_VERIFY(panel.view->removalDialog());
        dialog = panel.view->removalDialog();
        // Row 1 is "b", so confirming leaves just "a".
        press(dialog, u"Remove"_s);
        QTRY_VERIFY(!panel.view->removalDialog());
        QCOMPARE(names(panel.store.tenant.data().catalogue), QStringList{u"a"_s});
    }

    void websiteSourceOpens()
    {
        Panel panel(*m_crm, {});
        // The fixture starts empty and this entry carries a source, which makes it row 0 and gives
        // it a link to click.
        QVERIFY(panel.store.tenant.approve({entry(u"Alignment"_s, {}, {}, u"https://shop.example/p"_s)}));
        auto* list = panel.view->findChild<QListView*>(u"approved-list"_s);
        QTRY_VERIFY(list->isVisible());
        const QRect rect = list->visualRect(list->model()->index(0, 0));
        auto* delegate = static_cast<ApprovedRowDelegate*>(list->itemDelegate());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, delegate->geometry(rect, 0).link.center());
        QCOMPARE(panel.opened, QList<QUrl>{QUrl(u"https://shop.example/p"_s)});
    }

    void notReadyDisables()
    {
        // A store with no record open must leave the whole view disabled, not just its fields.
        TenantStore closed;
        ProductsView view(*m_crm, closed);
        QVERIFY(!view.isEnabled());
    }
};

QUORVANE_TEST_MAIN(ProductsViewTest)
#include "tst_productsview.moc"

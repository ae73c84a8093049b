/*
 * Opens the two catalogue sheets over a shown window and uses them by keyboard and button, then
 * checks what reached the tenant's catalogue. The import sheet gets its fetcher from a factory,
 * through which the tests slip in a scripted network, so a scan reads prepared pages. Typing only
 * fills the fields; the scan and approve buttons do the work, and Return must trigger neither.
 * Closing is followed through a QPointer, which turns null once the sheet has been deleted.
 */
#include "pages/catalogue/ProductEntrySheet.h"
#include "pages/catalogue/WebsiteImportSheet.h"
#include "support/ScriptedNetwork.h"
#include "support/TestMain.h"

#include "CatalogueFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

const QString start = u"https://shop.example.com/services"_s;

// The chunks are handed over as separate pieces of one page. The test for Escape sets hold to keep
// a read open while it closes the sheet.
test::ScriptedPage page(const QList<QByteArray>& chunks, bool hold = false)
{
    test::ScriptedPage page;
    page.chunks = chunks;
    page.hold = hold;
    return page;
}

// No button of a sheet may press on Return.
bool noDefaultButtons(const QDialog& sheet)
{
    // The check for an empty list matters because none_of is true for no elements, so a sheet
    // without buttons would pass. Push buttons inside a dialog are auto-default unless told
    // otherwise, so each new one needs it switched off.
    const QList<QPushButton*> buttons = sheet.findChildren<QPushButton*>();
    return !buttons.isEmpty() && std::none_of(buttons.begin(), buttons.end(), [](const QPushButton* b) {
        return b->isDefault() || b->autoDefault();
    });
}

// Ends the run if the control is missing, so callers can use the result unchecked. A null name, as
// passed for the currency box, matches the first child of the type.
template <class T>
T* control(const QWidget* sheet, const QString& name)
{
    T* found = sheet->findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

} // namespace

class CatalogueSheetsTest : public QObject {
    Q_OBJECT

    QWidget m_window;

private Q_SLOTS:
    // Shown once for all tests, as the parent over which the window-modal sheets open.
    void initTestCase() { m_window.show(); }

    void importSheetReadsAndApproves()
    {
        test::CatalogueFixture store(u"USD"_s);
        test::Script script;
        script.host(u"shop.example.com"_s, {u"93.184.216.34"_s});
        // Two items, one of which the fixture's catalogue already holds. The counts further down
        // rest on this.
        script.page(start, page({"<h2>Wipers</h2><p>$25</p><h2>Oil change</h2><p>$85</p>"}));
        QPointer sheet = new WebsiteImportSheet(store.tenant, {}, &m_window,
                                                [&] { return std::make_unique<CatalogueFetcher>(script.transport()); });
        sheet->open();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        QVERIFY(noDefaultButtons(*sheet));
        QCOMPARE(control<QComboBox>(sheet, {})->currentText(), u"USD"_s);

        auto* scan = control<QPushButton>(sheet, u"scan-products"_s);
        // Scanning stays disabled until there is an address.
        QVERIFY(!scan->isEnabled());
        auto* address = control<QLineEdit>(sheet, u"import-url"_s);
        QTest::keyClicks(address, start);
        QVERIFY(scan->isEnabled());
        QTest::keyClick(address, Qt::Key_Return);
        QVERIFY(script.requests.isEmpty()); // Return presses nothing
        scan->click();
        // The button being enabled again marks the end of the read, after which the found items
        // can be checked.
        QTRY_VERIFY(scan->isEnabled());

        auto* approve = control<QPushButton>(sheet, u"approve-import"_s);
        // The duplicate is counted on the button too; it is sorted out only when the items are
        // added.
        QCOMPARE(approve->text(), u"Approve 2 items"_s);
        // Rows added to a shown sheet are shown on the event loop's next turn.
        const auto skipShown = [&] {
            const QList<QLabel*> labels = sheet->findChildren<QLabel*>();
            return std::any_of(labels.begin(), labels.end(), [](const QLabel* l) {
                return l->text() == u"Already in catalogue · will be skipped"_s && l->isVisible();
            });
        };
        QTRY_VERIFY(skipShown());
        approve->click();
        QTRY_VERIFY(!sheet);
        // One entry was there before and one of the two found is new, so the total is 2 and not 3.
        QCOMPARE(store.tenant.data().catalogue.size(), 2);
        QCOMPARE(store.tenant.notice(), u"Added 1 item. Skipped 1 duplicate; existing prices were kept."_s);
    }

    void importSheetEscapeStopsTheRead()
    {
        test::CatalogueFixture store;
        test::Script script;
        script.host(u"shop.example.com"_s, {u"93.184.216.34"_s});
        // The first chunk arrives but the page does not finish, which leaves the sheet in the
        // middle of reading when Escape is pressed.
        script.page(start, page({"<h2>A</h2>", "<p>$5</p>"}, true));
        QPointer sheet = new WebsiteImportSheet(store.tenant, {}, &m_window,
                                                [&] { return std::make_unique<CatalogueFetcher>(script.transport()); });
        sheet->open();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QTest::keyClicks(control<QLineEdit>(sheet, u"import-url"_s), start);
        control<QPushButton>(sheet, u"scan-products"_s)->click();
        QTRY_COMPARE(script.chunksSent, 1);
        QCOMPARE(control<QPushButton>(sheet, u"scan-products"_s)->text(), u"Reading…"_s);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!sheet);
        // Closing the sheet must end the network work too, so the count of live managers has to
        // fall to zero.
        QTRY_COMPARE(script.managersAlive, 0);
        // Only the fixture's own entry remains; nothing from the half-read page was added.
        QVERIFY(store.tenant.data().catalogue.size() == 1);
    }

    void importSheetShowsPageTextPlainly()
    {
        test::CatalogueFixture store;
        const QString markup = u"<b>Bold</b> & <i>brakes</i>"_s;
        // The item is handed to the sheet directly, so no scan is needed and the factory may
        // return nothing. The markup serves as both name and details.
        QPointer sheet = new WebsiteImportSheet(store.tenant,
                                                {CatalogueEntry(markup, markup, 500, QString(), u"CAD"_s, start)},
                                                &m_window, [] { return std::unique_ptr<CatalogueFetcher>(); });
        sheet->open();
        const QList<QLabel*> labels = sheet->findChildren<QLabel*>();
        int shown = 0;
        for (const QLabel* label : labels) {
            // A label keeps its text as set, whatever its format, so the text alone proves
            // nothing. The format check makes sure the tags are shown and not rendered.
            if (label->text() == markup) {
                QCOMPARE(label->textFormat(), Qt::PlainText);
                ++shown;
            }
        }
        QCOMPARE(shown, 2); // the name and the details
        // With items already given, the currency can't be changed any more.
        QVERIFY(!control<QComboBox>(sheet, {})->isEnabled());
        sheet->reject();
    }

    void entrySheetAddsOnClickOnly()
    {
        test::CatalogueFixture store(u"EUR"_s, {});
        QPointer sheet = new ProductEntrySheet(store.tenant, &m_window);
        sheet->open();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QVERIFY(noDefaultButtons(*sheet));
        QCOMPARE(control<QComboBox>(sheet, {})->currentText(), u"EUR"_s);
        // Typed with a space on either side, which must be gone from the stored name below.
        QTest::keyClicks(control<QLineEdit>(sheet, u"product-name"_s), u" Tire swap "_s);
        auto* price = control<QLineEdit>(sheet, u"product-price"_s);
        QTest::keyClicks(price, u"60"_s);
        // Return in the last field must neither close the sheet nor add the product.
        QTest::keyClick(price, Qt::Key_Return);
        QVERIFY(sheet && sheet->isVisible());
        QVERIFY(store.tenant.data().catalogue.isEmpty());
        control<QPushButton>(sheet, u"approve-manual-product"_s)->click();
        QTRY_VERIFY(!sheet);
        QCOMPARE(store.tenant.data().catalogue.size(), 1);
        QCOMPARE(store.tenant.data().catalogue[0].item.name, u"Tire swap"_s);
        QCOMPARE(store.tenant.data().catalogue[0].currency, u"EUR"_s);
    }

    void entrySheetShowsTheIssueAndEscapes()
    {
        test::CatalogueFixture store(u"CAD"_s, {});
        QPointer sheet = new ProductEntrySheet(store.tenant, &m_window);
        sheet->open();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        // Three decimal places are one too many. The name is left untouched as well, yet the
        // sentence about the price is the one expected.
        QTest::keyClicks(control<QLineEdit>(sheet, u"product-price"_s), u"85.999"_s);
        control<QPushButton>(sheet, u"approve-manual-product"_s)->click();
        const QString sentence = u"Use a non-negative price with at most two decimal places (for example 85.00)."_s;
        // The labels are searched by text, and visibility is checked as well, so a sentence that
        // is set but stays hidden does not count.
        const QList<QLabel*> labels = sheet->findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [&](const QLabel* l) { return l->text() == sentence && l->isVisible(); }));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!sheet);
        // Neither the refused approval nor the Escape may leave an entry behind.
        QVERIFY(store.tenant.data().catalogue.isEmpty());
    }
};

QUORVANE_TEST_MAIN(CatalogueSheetsTest)
#include "tst_cataloguesheets.moc"

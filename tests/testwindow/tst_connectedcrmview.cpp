/*
 * Drives the records page as a user would, against a mock account server, and checks what it shows
 * and what it requests. A test takes a CRM, signed in or not, and passes it to page(), which must
 * run before child(), shown() and choose() because these search inside m_view. Segments are
 * switched through the Store, rows and buttons through clicks, and results are read from the
 * view's getters, its list model and named child widgets. Delays and overrides on the mock server
 * decide when answers arrive, so tests can look at the page while a request is still open.
 */
#include "account/CRM.h"
#include "kit/PageFade.h"
#include "support/TestMain.h"
#include "testwindow/ConnectedCRMView.h"
#include "testwindow/RecordsDrawer.h"
#include "testwindow/RecordsListModel.h"
#include "testwindow/RecordsRules.h"

#include "account/AccountSession.h"
#include "account/MockAccount.h"
#include "account/Refresher.h"
#include "core/workspace/Store.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>

using namespace quorvane;
using namespace Qt::Literals::StringLiterals;

namespace {

// Serves as the path for server delays, as the start of the per-customer override paths, and as
// the text searched for in the request log to count history requests.
const QString detailPath = QStringLiteral("/api/crm/customers");

// Builds the JSON answer for one customer with a single visit, so the invoice number tells which
// customer's answer reached the view. Both values go into one arg() call, which replaces %1 and %2
// in one pass, so a percent sign inside the id is not substituted again.
QByteArray history(const QString& id, const QString& invoice)
{
    return QStringLiteral(R"({"customer":{"id":"%1","name":"Someone"},"vehicles":[],)"
                          R"("visits":[{"id":"v1","invoice_no":"%2","invoice_date":"2026-01-05","lines":[]}]})")
        .arg(id, invoice)
        .toUtf8();
}

// The first invoice number of the history shown; empty without one.
QString shownInvoice(const ConnectedCRMView& view)
{
    return view.detail() && !view.detail()->visits.isEmpty() ? view.detail()->visits.first().invoice_no : QString();
}

} // namespace

// The records page over the mock account's website session: its list, filters and drawer.
class ConnectedCRMViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::MockAccount> m_mock;
    // The view is built from the store and from a CRM of the mock, so it is declared last: members
    // are destroyed in reverse order, and the view goes first.
    std::unique_ptr<Store> m_store;
    std::unique_ptr<ConnectedCRMView> m_view;

    // Valid between init() and cleanup(); outside of them the pointer is null.
    test::MockAccount& mock() { return *m_mock; }
    // Signs in with the website token. Tests of the signed-out page call mock().client() instead,
    // with no token restored.
    CRM& signedIn() { return mock().restored(mock().websiteToken()); }

    // Replaces the current view, so a reference from an earlier call dangles after the next one.
    // The fixed size is set before show() so that the list has room to lay out the rows that tests
    // click by their rectangles.
    ConnectedCRMView& page(CRM& crm)
    {
        m_view = std::make_unique<ConnectedCRMView>(crm, *m_store, false);
        m_view->resize(1100, 800);
        m_view->show();
        return *m_view;
    }
    // Finds a widget by object name and type at any depth below the view. A wrong name stops the
    // whole run through qFatal with that name in the message, instead of passing a null pointer on
    // to the caller.
    template <class T>
    T* child(const QString& name)
    {
        T* found = m_view->findChild<T*>(name);
        if (!found)
            qFatal("no %s", qPrintable(name));
        return found;
    }
    // Visibility is taken relative to the view, so the answer depends on what the page hides or
    // shows and not on whether the window itself is on the screen.
    bool shown(const QString& name) { return child<QWidget>(name)->isVisibleTo(m_view.get()); }
    // Selects by the item's data, not by its label. The value must exist in the menu: findData()
    // gives -1 for an unknown one, and that would clear the selection.
    void choose(const QString& menu, const QString& value)
    {
        auto* box = child<QComboBox>(menu);
        box->setCurrentIndex(box->findData(value));
    }

private Q_SLOTS:
    // QTest runs this before each test function and each data row, so filters, pages and server
    // overrides set by one test do not reach the next.
    void init()
    {
        m_mock = std::make_unique<test::MockAccount>();
        m_store = std::make_unique<Store>(QStringList{});
    }
    // The view goes before the store and the mock it was built from.
    void cleanup()
    {
        m_view.reset();
        m_store.reset();
        m_mock.reset();
    }

    // Without a session the connect block takes the place of both the list and the empty block,
    // while the search field and the due menu stay. The button leads to Settings by changing the
    // store's page.
    void signedOutAsksToConnect()
    {
        page(mock().client());
        QVERIFY(shown(QStringLiteral("records-connect")));
        QVERIFY(!shown(QStringLiteral("records-list")));
        QVERIFY(!shown(QStringLiteral("records-empty")));
        QVERIFY(shown(QStringLiteral("records-search")));
        QVERIFY(shown(QStringLiteral("records-due")));
        child<QPushButton>(QStringLiteral("records-connect-action"))->click();
        QCOMPARE(m_store->page(), QStringLiteral("Settings"));
    }

    // The token is saved to the keychain before client() is asked for, so the session comes up
    // from the stored token and its first refresh runs against the delayed paths.
    void firstLoadShowsPlaceholders()
    {
        mock().server.setDelay("GET", detailPath, 500);
        mock().server.setDelay("GET", QStringLiteral("/api/client/workspace"), 500);
        QVERIFY(test::await(mock().world.keychain.save(mock().websiteToken(), test::MockAccount::tokenService,
                                                       mock().account()))
                    .ok());
        CRM& crm = mock().client();
        // Both conditions must hold at the same moment: the page has to be created while the first
        // refresh is still running, or there would be no placeholder to see. The 500 ms delays
        // keep that window open.
        QTRY_VERIFY(crm.session().phase() == CRMPhase::signedIn && crm.refresher().refreshing());
        page(crm);
        QVERIFY(shown(QStringLiteral("records-loading")));
        QVERIFY(!shown(QStringLiteral("records-list")));
        QTRY_VERIFY(!crm.refresher().refreshing());
        QVERIFY(!shown(QStringLiteral("records-loading")));
        QVERIFY(shown(QStringLiteral("records-list")));
    }

    // With both lists shown, the model has one heading row before each. For 3 leads and 4 shop
    // customers that makes 3 + 4 + 2 = 9 rows, with headings at row 0 and at row 3 + 1 = 4.
    void segmentsHeadingsAndMenus()
    {
        CRM& crm = signedIn();
        ConnectedCRMView& view = page(crm);
        RecordsListModel* model = view.model();
        const qsizetype leads = crm.refresher().snapshot().customers.size();
        const qsizetype shops = crm.refresher().snapshot().shopCustomers.size();
        // Both lists need entries, or the row arithmetic below would not tell the two sections
        // apart.
        QVERIFY(leads > 0 && shops > 0);
        QCOMPARE(model->rowCount(), int(leads + shops + 2));
        // The heading gives two numbers because the total comes from the snapshot's leadTotal and
        // not from the count of loaded leads.
        QCOMPARE(
            model->heading(0),
            QStringLiteral("Website leads · %1 shown / %2 total").arg(leads).arg(crm.refresher().snapshot().leadTotal));
        QCOMPARE(model->kind(int(leads) + 1), RecordsListModel::Kind::heading);
        QVERIFY(shown(QStringLiteral("records-due")) && shown(QStringLiteral("records-stage")));

        m_store->setFilter(QStringLiteral("Shop customers"));
        QCOMPARE(view.segment(), QStringLiteral("Shop customers"));
        // The segment follows the store at once, while the row count is polled, which leaves the
        // list time to catch up. One heading remains, hence shops + 1.
        QTRY_COMPARE(model->rowCount(), int(shops + 1));
        QCOMPARE(model->heading(0), QStringLiteral("Shop customers · %1 shown · server maximum 200").arg(shops));
        QVERIFY(shown(QStringLiteral("records-window")));
        QVERIFY(!shown(QStringLiteral("records-stage")));

        // This filter value names no segment of the page, so the page keeps the one it had.
        m_store->setFilter(QStringLiteral("Due now"));
        QCOMPARE(view.segment(), QStringLiteral("Shop customers"));
        m_store->setFilter(QStringLiteral("Website leads"));
        QTRY_COMPARE(model->rowCount(), int(leads + 1));
        // The due and window menus belong to shop customers and the stage menu to leads; a segment
        // hides the menus of the other list.
        QVERIFY(!shown(QStringLiteral("records-due")) && !shown(QStringLiteral("records-window")));
        QVERIFY(shown(QStringLiteral("records-stage")));
        // The stage menu lists the loaded leads' stages after "All".
        QCOMPARE(child<QComboBox>(QStringLiteral("records-stage"))->itemText(0), QStringLiteral("All"));
        QCOMPARE(child<QComboBox>(QStringLiteral("records-stage"))->count(),
                 int(records::stageOptions(crm.refresher().snapshot().customers).size()));
    }

    // The filter is set before the view exists, so no change signal can reach it: the page has to
    // read the store's current value itself.
    void filterOfTheStoreChosenBeforeTheShow()
    {
        m_store->setFilter(QStringLiteral("Website leads"));
        QCOMPARE(page(signedIn()).segment(), QStringLiteral("Website leads"));
    }

    // Keystrokes closer than the quiet time filter once, on the last text, as typed.
    void searchWaitsForQuiet()
    {
        CRM& crm = signedIn();
        ConnectedCRMView& view = page(crm);
        const QString name = crm.refresher().snapshot().shopCustomers.first().name;
        // Attached after the page is built, so resets from its first fill are not counted.
        QSignalSpy resets(view.model(), &QAbstractItemModel::modelReset);
        auto* search = child<QLineEdit>(QStringLiteral("records-search"));
        search->setText(name.left(2));
        search->setText(name.left(3));
        // No event loop has run since the typing, so the debounce timer cannot have fired and the
        // filter text is still empty.
        QCOMPARE(view.debounced(), QString());
        QTRY_COMPARE(view.debounced(), name.left(3));
        // A second reset, caused by the first keystroke, would arrive within this wait and raise
        // the count above 1.
        QTest::qWait(ConnectedCRMView::debounceMs * 2);
        QCOMPARE(resets.size(), 1);
        QVERIFY(view.shops().contains(crm.refresher().snapshot().shopCustomers.first()));
        // The prefix must exclude at least one customer, which shows that the list was really
        // filtered.
        QVERIFY(view.shops().size() < crm.refresher().snapshot().shopCustomers.size());
    }

    // Narrows the shop list by basis, window and text until it is empty, then clears. Text, window
    // and stage return to their defaults, while the due basis and the segment stay, since they say
    // which list is looked at.
    void clearFiltersKeepsSegmentAndBasis()
    {
        ConnectedCRMView& view = page(signedIn());
        m_store->setFilter(QStringLiteral("Shop customers"));
        choose(QStringLiteral("records-due"), QStringLiteral("service"));
        choose(QStringLiteral("records-window"), QStringLiteral("overdue"));
        child<QLineEdit>(QStringLiteral("records-search"))->setText(QStringLiteral("no such customer"));
        QTRY_VERIFY(shown(QStringLiteral("records-empty")));
        // The heading stays in the model even when no customer matches, so an empty segment has
        // one row, not zero.
        QCOMPARE(view.model()->rowCount(), 1);
        QCOMPARE(view.model()->heading(0), QStringLiteral("Shop customers · 0 shown · server maximum 200"));

        child<QPushButton>(QStringLiteral("records-empty-action"))->click();
        // Compared directly after the click: clearing takes effect without the debounce that
        // typing goes through.
        QCOMPARE(view.query(), QString());
        QCOMPARE(view.dueWindow(), QStringLiteral("all"));
        QCOMPARE(view.stage(), QStringLiteral("All"));
        QCOMPARE(view.due(), QStringLiteral("service"));
        QCOMPARE(view.segment(), QStringLiteral("Shop customers"));
        // The menu itself has to move back too, or it would show a window that no longer applies.
        QCOMPARE(child<QComboBox>(QStringLiteral("records-window"))->currentData().toString(), QStringLiteral("all"));
        QTRY_VERIFY(!shown(QStringLiteral("records-empty")));
        QCOMPARE(view.model()->rowCount(), int(view.shops().size()) + 1);
    }

    // With "All", leads left over keep the empty block away even when no shop customer is left.
    void allNeedsBothListsEmpty()
    {
        CRM& crm = signedIn();
        ConnectedCRMView& view = page(crm);
        const CRMCustomer lead = crm.refresher().snapshot().customers.first();
        // The name is optional, so it is checked before it is dereferenced as the search text.
        QVERIFY(lead.name);
        child<QLineEdit>(QStringLiteral("records-search"))->setText(*lead.name);
        QTRY_COMPARE(view.debounced(), *lead.name);
        QVERIFY(!view.rows().isEmpty());
        QVERIFY(!shown(QStringLiteral("records-empty")));
        m_store->setFilter(QStringLiteral("Shop customers"));
        // The fixture may hold a shop customer who matches the lead's name, so the expected value
        // is taken from the filtered list instead of being fixed to true.
        QTRY_COMPARE(shown(QStringLiteral("records-empty")), view.shops().isEmpty());
    }

    void leadRowOpensTheDrawerAndEscapeClosesIt()
    {
        CRM& crm = signedIn();
        ConnectedCRMView& view = page(crm);
        // Row 0 is the heading, so row 1 is the first lead. The rectangle is in viewport
        // coordinates, which is why the click goes to the viewport and not to the list.
        const QRect first = view.list()->visualRect(view.model()->index(1));
        QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, first.center());
        QVERIFY(view.selected());
        QCOMPARE(view.selected()->id, crm.refresher().snapshot().customers.first().id);
        QVERIFY(view.model()->isOpen(1));
        QVERIFY(shown(QStringLiteral("records-drawer-panel")));
        QCOMPARE(child<QLabel>(QStringLiteral("records-drawer-title"))->text(),
                 crm.refresher().snapshot().customers.first().name.value_or(QStringLiteral("Details")));
        // Plain text keeps a name containing markup characters from being rendered as rich text.
        QCOMPARE(child<QLabel>(QStringLiteral("records-drawer-title"))->textFormat(), Qt::PlainText);
        // A lead is shown from the loaded snapshot, so opening it sends no history request.
        QVERIFY(mock().seen().filter(detailPath).isEmpty());

        // The drawer stays on its record while the segment changes.
        m_store->setFilter(QStringLiteral("Shop customers"));
        QVERIFY(view.selected());
        // The key goes to the search field, so Escape must close the drawer even when the event
        // starts outside of it.
        QTest::keyClick(child<QLineEdit>(QStringLiteral("records-search")), Qt::Key_Escape);
        QVERIFY(!view.selected() && !view.shop());
        QVERIFY(!shown(QStringLiteral("records-drawer-panel")));
    }

    // Another row while the drawer is open: the new record shows at once under the old one's picture
    // fading out; the same row again changes nothing.
    void anotherRecordFadesInTheOpenDrawer()
    {
        CRM& crm = signedIn();
        ConnectedCRMView& view = page(crm);
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The rectangle is looked up at the time of the click, because opening the drawer may
        // change the layout of the list.
        const auto click = [&](int row) {
            QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {},
                              view.list()->visualRect(view.model()->index(row)).center());
        };
        auto* drawer = view.findChild<RecordsDrawer*>();
        click(1);
        // Waits until the panel's graphics effect from opening is gone, so that the fade checked
        // after the next click comes from the change of record alone.
        QTRY_VERIFY(!child<QWidget>(QStringLiteral("records-drawer-panel"))->graphicsEffect());
        QVERIFY(!PageFade::running(*drawer->parentWidget()));
        click(2);
        // Row 2 is the second lead, at index 1, because of the heading at row 0.
        QCOMPARE(view.selected()->id, crm.refresher().snapshot().customers.at(1).id);
        QCOMPARE(child<QLabel>(QStringLiteral("records-drawer-title"))->text(),
                 crm.refresher().snapshot().customers.at(1).name.value_or(QStringLiteral("Details")));
        QVERIFY(PageFade::running(*drawer->parentWidget()));
        QTRY_VERIFY(!PageFade::running(*drawer->parentWidget()));
        click(2);
        QVERIFY(!PageFade::running(*drawer->parentWidget()));
    }

    void shopRowLoadsItsHistory()
    {
        CRM& crm = signedIn();
        ConnectedCRMView& view = page(crm);
        m_store->setFilter(QStringLiteral("Shop customers"));
        // Row 1 held a lead under the former segment, so the click has to wait until the filtered
        // list puts a shop customer there.
        QTRY_COMPARE(view.model()->kind(1), RecordsListModel::Kind::shop);
        const QRect first = view.list()->visualRect(view.model()->index(1));
        QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(view.shop()->id, crm.refresher().snapshot().shopCustomers.first().id);
        // Directly after the click the customer is known but the history is not: the drawer shows
        // its loading state until the answer arrives.
        QVERIFY(!view.detail());
        QVERIFY(shown(QStringLiteral("records-drawer-loading")));
        QTRY_VERIFY(view.detail());
        QCOMPARE(view.detailIssue(), QString());
        QCOMPARE(view.detail()->customer.id, crm.refresher().snapshot().shopCustomers.first().id);
    }

    // An id with a path in it is refused before a request is built. The customer stays open in the
    // drawer, so the message has a place to appear.
    void invalidIdentifierAsksNothing()
    {
        ConnectedCRMView& view = page(signedIn());
        ShopCustomer odd;
        odd.id = QStringLiteral("../customers");
        odd.name = QStringLiteral("Odd");
        view.open(odd);
        QCOMPARE(view.detailIssue(), QStringLiteral("Invalid customer identifier"));
        QCOMPARE(child<QLabel>(QStringLiteral("records-drawer-issue"))->text(),
                 QStringLiteral("Invalid customer identifier"));
        // Gives a request sent by mistake time to reach the server's log before the log is
        // checked.
        QTest::qWait(50);
        QVERIFY(mock().seen().filter(detailPath).isEmpty());
        QVERIFY(view.shop());
    }

    // A's answer arrives after B was opened: only B's outcome is ever shown.
    void lateAnswerOfAnotherCustomerIsDropped_data()
    {
        // The failing row shows that A's late success neither fills in the detail nor clears B's
        // error.
        QTest::addColumn<bool>("secondFails");
        QTest::newRow("second succeeds") << false;
        QTest::newRow("second fails") << true;
    }
    void lateAnswerOfAnotherCustomerIsDropped()
    {
        QFETCH(bool, secondFails);
        CRM& crm = signedIn();
        ConnectedCRMView& view = page(crm);
        const ShopCustomer a = crm.refresher().snapshot().shopCustomers.at(0);
        const ShopCustomer b = crm.refresher().snapshot().shopCustomers.at(1);
        // The id is part of the path, so A and B can have different answers and delays.
        const auto query = [](const ShopCustomer& shop) {
            return detailPath + QStringLiteral("?portal=client&id=") + shop.id;
        };
        mock().server.setOverride("GET", query(a),
                                  {200, "application/json", history(a.id, QStringLiteral("A-1")), {}, 300});
        mock().server.setOverride(
            "GET", query(b),
            secondFails
                ? test::MockAccount::canned(500, "application/json", R"({"error":"boom"})")
                : mock::MockServer::Canned{200, "application/json", history(b.id, QStringLiteral("B-1")), {}, 0});
        // A's answer takes 300 ms and B's none, so B's outcome is in place when A's arrives. The
        // 500 ms wait after B's outcome covers the rest of A's delay.
        view.open(a);
        view.open(b);
        QTRY_VERIFY(view.detail() || !view.detailIssue().isEmpty());
        QTest::qWait(500); // past A's answer
        QCOMPARE(view.shop()->id, b.id);
        if (secondFails) {
            QVERIFY(!view.detail());
            QCOMPARE(view.detailIssue(), QStringLiteral("Quorvane returned 500: boom"));
        } else {
            QCOMPARE(shownInvoice(view), QStringLiteral("B-1"));
            QCOMPARE(view.detailIssue(), QString());
        }
        // One request for each opening: the dropped answer causes no retry.
        QCOMPARE(mock().seen().filter(detailPath).size(), 2);
    }

    // The drawer closes while the answer is still 200 ms away; the 400 ms wait then lets it
    // arrive, and it must neither reopen the drawer nor leave a detail behind.
    void closedDrawerTakesNoAnswer()
    {
        CRM& crm = signedIn();
        ConnectedCRMView& view = page(crm);
        const ShopCustomer a = crm.refresher().snapshot().shopCustomers.at(0);
        mock().server.setDelay("GET", detailPath, 200);
        view.open(a);
        view.closeDrawer();
        QTest::qWait(400);
        QVERIFY(!view.shop() && !view.detail());
        QVERIFY(!shown(QStringLiteral("records-drawer-panel")));
    }
};

QUORVANE_TEST_MAIN(ConnectedCRMViewTest)
#include "tst_connectedcrmview.moc"

/*
 * Drives the real calls page with simulated clicks and checks both the shared model and what is
 * visible on screen. The account, the server and the audio player are fakes; the server fake holds
 * each request until the test answers or fails it, so a test chooses when a reply arrives. For
 * every run init builds fresh fixtures, page() then creates and shows the widget, and cleanup
 * takes all of it down with the page first. SAMPLE mode loads its own fixtures, so those tests can
 * run signed out and check that the server was not asked.
 */
#include "core/workspace/Store.h"
#include "kit/CRMNotice.h"
#include "kit/Panel.h"
#include "kit/SegmentedPicker.h"
#include "support/FakeAudioPlayer.h"
#include "support/FakeCallsService.h"
#include "support/TestMain.h"
#include "testwindow/CallsDetailView.h"
#include "testwindow/CallsModel.h"
#include "testwindow/CallsTableModel.h"
#include "testwindow/CallsWorkspaceView.h"
#include "testwindow/SampleCallsService.h"

#include "account/AccountSession.h"
#include "account/MockAccount.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

const QString sampleCaller = u"SAMPLE Casey Morrow"_s;

// The text of the visible label with that object name under `root`; empty when none shows.
QString shownText(const QWidget* root, const QString& name)
{
    // Hidden labels stay in the widget tree, so a name lookup alone is not enough.
    // isVisibleTo(root) takes account of hidden parents up to root.
    for (const QLabel* label : root->findChildren<QLabel*>(name)) {
        if (label->isVisibleTo(root))
            return label->text();
    }
    // A missing label, a hidden one and a visible one without text all give the same empty result,
    // so an expected empty text means that nothing is shown.
    return {};
}

// The title of the one panel the page shows.
QString panelTitle(const QWidget& page)
{
    // Relies on a single panel being visible at a time; with several, the first one found would
    // supply the title.
    for (const Panel* panel : page.findChildren<Panel*>()) {
        if (panel->isVisibleTo(&page))
            return shownText(panel, u"panel-title"_s);
    }
    return {};
}

// Returns null both for a missing and for a hidden widget, so tests can assert that something is
// not on show.
template <class T>
T* shown(const QWidget& root, const QString& name)
{
    for (T* widget : root.findChildren<T*>(name)) {
        if (widget->isVisibleTo(&root))
            return widget;
    }
    return nullptr;
}

// Builds a call that lands on the Incoming tab. The length is passed as text, so a test can also
// give one that is not valid, such as -75.
CRMCall incoming(const QString& id, const QString& seconds)
{
    CRMCall call;
    call.id = id;
    call.source = u"tevo_inbound"_s;
    call.status = u"completed"_s;
    call.duration_seconds = Loose(seconds);
    return call;
}

} // namespace

// The calls page and its detail sheet over the shared calls model: SAMPLE mode, the account's
// reload key, the tabs and the sheet they close, and the reset when the page goes.
class CallsWorkspaceViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::MockAccount> m_mock;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<CallsModel> m_model;
    // Shared because the page gets a copy of the pointer while the test keeps its own to look at
    // requests and answer them.
    std::shared_ptr<test::FakeCallsService> m_server;
    // Declared last and therefore destroyed first, so the page goes before the model, store and
    // account it was built on even when cleanup did not run.
    std::unique_ptr<CallsWorkspaceView> m_page;

    CRM& signedOut()
    {
        CRM& crm = m_mock->client();
        // QVERIFY returns from its function without a value, which a helper returning a reference
        // cannot do, so a failure here ends the run.
        if (!m_mock->settle())
            qFatal("the client did not settle");
        return crm;
    }
    CRM& signedIn() { return m_mock->restored(m_mock->nativeToken()); }

    // Call it after the account is ready, since building the page starts the first load. The
    // assignment creates the new page before it destroys an old one; a test that wants the old
    // page gone first has to reset m_page itself.
    CallsWorkspaceView& page(CRM& crm)
    {
        m_page = std::make_unique<CallsWorkspaceView>(crm, *m_store, *m_model, m_server);
        m_page->resize(1180, 900);
        m_page->show();
        // Waits for the window, since the clicks aim at positions that the layout must have
        // settled.
        if (!QTest::qWaitForWindowExposed(m_page.get()))
            qFatal("the page was not shown");
        return *m_page;
    }

    // This lookup and the two below go through m_page, so they need page() to have run first.
    QCheckBox* sampleSwitch() const { return m_page->findChild<QCheckBox*>(u"calls-sample-mode"_s); }
    QPushButton* refresh() const { return m_page->findChild<QPushButton*>(u"calls-refresh"_s); }
    SegmentedPicker* tabs() const { return m_page->findChild<SegmentedPicker*>(u"calls-tabs"_s); }

    void clickRow(int row)
    {
        QTableView* table = m_page->table();
        // Delivers events still queued, such as a pending layout after a tab change; otherwise the
        // rectangle computed next could be out of date.
        QCoreApplication::sendPostedEvents();
        // An item view takes mouse input on its viewport, and visualRect gives viewport
        // coordinates. The row counts within the current tab, not within all loaded calls.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(m_page->rows()->index(row, 1)).center());
    }

private Q_SLOTS:
    void init()
    {
        m_mock = std::make_unique<test::MockAccount>();
        m_store = std::make_unique<Store>(QStringList{});
        // The model takes a function that makes players, so playback in the tests goes to a fake
        // and makes no sound.
        m_model = std::make_unique<CallsModel>([] { return std::make_unique<test::FakeAudioPlayer>(); });
        m_server = std::make_shared<test::FakeCallsService>();
    }
    void cleanup()
    {
        // The page goes first: its destruction still resets the model, so the model must outlive
        // it.
        m_page.reset();
        m_model.reset();
        // Ends the requests that a test left open, once the page and the model are gone and while
        // the fake still exists.
        m_server->failWaiting(CRMError::offline(u"The test ended."_s));
        m_server.reset();
        m_store.reset();
        m_mock.reset();
    }

    void signedOutAsksForAnAccount()
    {
        CallsWorkspaceView& view = page(signedOut());
        QCOMPARE(panelTitle(view), u"Connect your call history"_s);
        QVERIFY(!refresh()->isEnabled());
        // Without an account the page settles its state by itself and sends no request.
        QVERIFY(m_server->asked.isEmpty());
        QPushButton* settings = nullptr;
        // The button is found by its caption, so a changed wording makes the check after the loop
        // fail instead of clicking something else.
        for (QPushButton* button : view.findChildren<QPushButton*>()) {
            if (button->text() == u"Open account settings"_s)
                settings = button;
        }
        QVERIFY(settings);
        QTest::mouseClick(settings, Qt::LeftButton);
        // The page does not open the settings itself; the click shows up as a changed page in the
        // Store.
        QCOMPARE(m_store->page(), u"Settings"_s);
    }

    // The switch is the reload key: on loads the fixtures, off loads again and finds nothing signed out.
    void sampleSwitchReloads()
    {
        CallsWorkspaceView& view = page(signedOut());
        QTest::mouseClick(sampleSwitch(), Qt::LeftButton);
        QVERIFY(m_model->sampleMode());
        // Checked without waiting: the fixtures must be loaded by the time the click returns.
        QCOMPARE(m_model->state(), CallsAvailability::ready());
        QVERIFY(m_model->isSample());
        QVERIFY(refresh()->isEnabled());
        QVERIFY(shown<CRMNotice>(view, u"calls-sample-notice"_s));
        QCOMPARE(panelTitle(view), u"Incoming calls"_s);
        QCOMPARE(
            shownText(&view, u"calls-loaded-caption"_s),
            u"Showing the newest 3 loaded calls across both directions. API v1 is limited to 100; this is not the full archive."_s);
        CallsTableModel* rows = view.rows();
        // The caption counts all 3 loaded calls, but the table holds the current tab alone: calls
        // 201 and 203 are incoming, 202 is outgoing.
        QCOMPARE(rows->rowCount(), 2);
        const QString first = SampleCallsService::sampleID(201);
        QCOMPARE(rows->data(rows->index(0, 0), Qt::AccessibleTextRole).toString(), u"call-"_s + first);
        // Read from column 4, while the row above was read from column 0: the accessible text
        // names the call whichever cell is asked.
        QCOMPARE(rows->data(rows->index(1, 4), Qt::AccessibleTextRole).toString(),
                 u"call-"_s + SampleCallsService::sampleID(203));
        QVERIFY(rows->data(rows->index(0, 0), CallsTableModel::SampleRole).toBool());
        QCOMPARE(rows->text(0, CallsTableModel::numberColumn), u"+1 555 010 0101"_s);
        QCOMPARE(rows->text(0, CallsTableModel::nameColumn), sampleCaller);
        QCOMPARE(rows->text(0, CallsTableModel::durationColumn), u"1:15"_s);
        QCOMPARE(rows->text(1, CallsTableModel::nameColumn), u"Unlinked caller"_s);
        QVERIFY(m_server->asked.isEmpty());

        QTest::mouseClick(sampleSwitch(), Qt::LeftButton);
        QVERIFY(!m_model->isSample());
        // With the fixtures gone the state follows the account again, and there is none.
        QCOMPARE(m_model->state(), CallsAvailability::signedOut());
        QVERIFY(!shown<CRMNotice>(view, u"calls-sample-notice"_s));
        QCOMPARE(panelTitle(view), u"Connect your call history"_s);
        QVERIFY(m_server->asked.isEmpty());
    }

    // The SAMPLE load overtakes the server's: its late call list is dropped, nothing more is asked.
    void aNewerLoadSupersedesTheOlder()
    {
        CallsWorkspaceView& view = page(signedIn());
        // The page asked for the calls as soon as it was built, and the request stays open until
        // it is answered below.
        QCOMPARE(m_server->pending(), QStringList{u"calls"_s});
        QCOMPARE(panelTitle(view), u"Call history"_s);
        QVERIFY(!refresh()->isEnabled());

        QTest::mouseClick(sampleSwitch(), Qt::LeftButton);
        QVERIFY(m_model->isSample());
        // The old request can still be answered, but its single call must not replace the 3
        // fixtures.
        QVERIFY(
            m_server->answer(u"calls"_s, QList<CRMCall>{incoming(u"6f9619ff-8b86-4011-b42d-000000000001"_s, u"5"_s)}));
        QCOMPARE(m_model->records().size(), 3);
        QVERIFY(m_model->isSample());
        // A load that is still wanted goes on to ask for the customers after the calls. No such
        // request here shows that the late reply ended there.
        QCOMPARE(m_server->asked, QStringList{u"calls"_s});

        // Refresh runs the same load again.
        QTest::mouseClick(sampleSwitch(), Qt::LeftButton);
        // asked keeps the whole history while pending lists the open requests, so the second load
        // appears as a second entry.
        QCOMPARE(m_server->asked, (QStringList{u"calls"_s, u"calls"_s}));
        // A load has two steps, calls and then customers, and both need an answer before refresh
        // is enabled again.
        QVERIFY(m_server->answer(u"calls"_s, QList<CRMCall>{}));
        QVERIFY(m_server->answer(u"customers"_s, QList<CRMCustomer>{}));
        QVERIFY(refresh()->isEnabled());
        QVERIFY(shown<QWidget>(view, u"calls-none"_s));
        QTest::mouseClick(refresh(), Qt::LeftButton);
        QCOMPARE(m_server->pending(), QStringList{u"calls"_s});
    }

    void accountChangeTurnsSampleOffAndShowsIncoming()
    {
        CRM& crm = signedIn();
        page(crm);
        // Finishes the first load, so that the request found pending at the end can only come from
        // the account change.
        QVERIFY(m_server->answer(u"calls"_s, QList<CRMCall>{}));
        QVERIFY(m_server->answer(u"customers"_s, QList<CRMCustomer>{}));
        QTest::mouseClick(sampleSwitch(), Qt::LeftButton);
        // Leaves the Incoming tab, as the return to it could not be seen otherwise.
        QTest::mouseClick(tabs()->segment(1), Qt::LeftButton);
        QCOMPARE(m_model->direction(), CallDirection::outgoing);
        QVERIFY(m_model->isSample());

        // A different email is enough to count as another account. The page reacts within the
        // call, so the checks below need no wait.
        crm.session().setEmail(u"someone.else@example.test"_s);
        QVERIFY(!m_model->sampleMode());
        // The model and the widgets are checked separately: the switch and the tabs have to follow
        // a change that did not come from a click on them.
        QVERIFY(!sampleSwitch()->isChecked());
        QCOMPARE(m_model->direction(), CallDirection::incoming);
        QCOMPARE(tabs()->current(), 0);
        QVERIFY(!m_model->isSample());
        QCOMPARE(m_server->pending(), QStringList{u"calls"_s});
    }

    void sheetShowsTheSelectedCall_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("noRecording");
        QTest::addColumn<QStringList>("speakers");
        // The empty text expects the no-recording line to be hidden, since 201 has a recording and
        // is the one row with a play button.
        QTest::newRow("201") << 201 << sampleCaller << u"1:15"_s << u"completed"_s << QString()
                             << QStringList{u"Tevo"_s, u"Caller"_s};
        QTest::newRow("202") << 202 << sampleCaller << u"0:00"_s << u"no-answer"_s << u"No recording available."_s
                             << QStringList();
        // The same missing recording as in 202 gets another sentence, because the caller declined
        // consent.
        QTest::newRow("203") << 203 << u"Unlinked caller"_s << u"0:42"_s << u"completed"_s
                             << u"No recording: caller declined consent."_s << QStringList();
    }
    void sheetShowsTheSelectedCall()
    {
        QFETCH(int, number);
        QFETCH(QStringList, speakers);
        CallsWorkspaceView& view = page(signedOut());
        QTest::mouseClick(sampleSwitch(), Qt::LeftButton);
        const bool outgoing = number == 202;
        // 202 is the one outgoing call, so it is row 0 of the second tab. On Incoming, 201 is row
        // 0 and 203 is row 1.
        if (outgoing)
            QTest::mouseClick(tabs()->segment(1), Qt::LeftButton);
        clickRow(number == 203 ? 1 : 0);
        QCOMPARE(m_model->selected()->id, SampleCallsService::sampleID(number));
        QDialog* sheet = view.sheet();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->width(), CallsDetailView::sheetWidth);
        QCOMPARE(shownText(sheet, u"call-detail-title"_s), u"SAMPLE call detail"_s);
        QTEST(shownText(sheet, u"call-detail-name"_s), "name");
        QTEST(shownText(sheet, u"call-detail-duration"_s), "duration");
        QTEST(shownText(sheet, u"call-detail-outcome"_s), "outcome");
        QTEST(shownText(sheet, u"call-detail-no-recording"_s), "noRecording");
        auto* play = shown<QPushButton>(*sheet, u"call-detail-play"_s);
        QCOMPARE(play != nullptr, number == 201);
        QStringList labels;
        // findChildren keeps the order of the children, so this checks the sequence of the
        // speakers as well as their names.
        for (const QLabel* label : sheet->findChildren<QLabel*>(u"segment-speaker"_s))
            labels.append(label->text());
        QCOMPARE(labels, speakers);
        // The placeholder appears exactly when there are no segments, while the transcript section
        // itself is shown in both cases.
        QCOMPARE(shown<QWidget>(*sheet, u"call-detail-no-transcript"_s) != nullptr, speakers.isEmpty());
        QVERIFY(shown<QWidget>(*sheet, u"call-detail-transcript"_s));

        if (play) {
            QCOMPARE(play->text(), u"Play SAMPLE test tone"_s);
            QTest::mouseClick(play, Qt::LeftButton);
            // The model reports the id of the recording, 401, and not that of the call, 201.
            QCOMPARE(m_model->playingID(), std::optional<QString>(SampleCallsService::sampleID(401)));
            // The same button is read again: its caption changes in place, and a second click
            // stops the playback.
            QCOMPARE(play->text(), u"Stop playback"_s);
            QTest::mouseClick(play, Qt::LeftButton);
            QCOMPARE(play->text(), u"Play SAMPLE test tone"_s);
        }
    }

    // The row and the sheet read the call's length the same way: a negative count is no length.
    void negativeDurationShowsADash()
    {
        CallsWorkspaceView& view = page(signedIn());
        const QString id = u"6f9619ff-8b86-4011-b42d-000000000007"_s;
        QVERIFY(m_server->answer(u"calls"_s, QList<CRMCall>{incoming(id, u"-75"_s)}));
        // The load is complete only after this second answer, even with no customers to link.
        QVERIFY(m_server->answer(u"customers"_s, QList<CRMCustomer>{}));
        QCOMPARE(view.rows()->text(0, CallsTableModel::durationColumn), u"—"_s);
        QVERIFY(!view.rows()->data(view.rows()->index(0, 0), CallsTableModel::SampleRole).toBool());
        clickRow(0);
        QVERIFY(view.sheet());
        QCOMPARE(shownText(view.sheet(), u"call-detail-title"_s), u"Call detail"_s);
        QCOMPARE(shownText(view.sheet(), u"call-detail-duration"_s), u"—"_s);
        // The request for the detail is still open, so the title and the dash above came from the
        // call as listed, not from a detail reply.
        QCOMPARE(m_server->pending(), QStringList{u"detail "_s + id});
    }

    void closingTheSheetClearsTheSelection_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("tab change") << u"tab"_s;
        QTest::newRow("Done") << u"done"_s;
        QTest::newRow("Escape") << u"escape"_s;
    }
    void closingTheSheetClearsTheSelection()
    {
        QFETCH(QString, how);
        CallsWorkspaceView& view = page(signedOut());
        QTest::mouseClick(sampleSwitch(), Qt::LeftButton);
        clickRow(0);
        // The pointer turns null when the dialog is destroyed, which lets the test watch for that
        // below.
        QPointer<QDialog> sheet = view.sheet();
        QVERIFY(sheet && m_model->detail());
        if (how == u"tab")
            QTest::mouseClick(tabs()->segment(1), Qt::LeftButton);
        else if (how == u"done")
            QTest::mouseClick(sheet->findChild<QPushButton*>(u"call-detail-done"_s), Qt::LeftButton);
        else
            QTest::keyClick(sheet, Qt::Key_Escape);
        // All three ways must clear the selection, the detail and the page's sheet at once,
        // without a turn of the event loop.
        QVERIFY(!m_model->selected());
        QVERIFY(!m_model->detail());
        QVERIFY(!view.sheet());
        // The dialog object itself may be deleted a little later, so this one check waits.
        QTRY_VERIFY(!sheet);
        // Closing drops the selection but keeps the loaded calls, so no reload is needed.
        QCOMPARE(m_model->records().size(), 3);
        // The next row opens a sheet of its own.
        clickRow(0);
        // After the tab change row 0 is the outgoing call; after Done or Escape it is the call
        // that was just closed, which must open again.
        QVERIFY(view.sheet() && view.sheet()->isVisible());
    }

    void notDeployedOffersSample()
    {
        CallsWorkspaceView& view = page(signedIn());
        // Failing the first request is enough to settle the state; no customers are answered here.
        QVERIFY(m_server->fail(u"calls"_s, CRMError::notDeployed()));
        QCOMPARE(panelTitle(view), u"Calling backend not deployed yet"_s);
        QVERIFY(!shown<QLabel>(view, u"calls-pellaton-line"_s));
        QVERIFY(!m_model->isSample());
        QVERIFY(refresh()->isEnabled());
        QTest::mouseClick(shown<QPushButton>(view, u"calls-preview-sample"_s), Qt::LeftButton);
        QVERIFY(m_model->sampleMode());
        // The button in the panel and the switch lead to the same mode, so the switch has to show
        // it too.
        QVERIFY(sampleSwitch()->isChecked());
        QVERIFY(m_model->isSample());
        QCOMPARE(panelTitle(view), u"Incoming calls"_s);
    }

    void failureShowsTheSentence()
    {
        CallsWorkspaceView& view = page(signedIn());
        QVERIFY(m_server->fail(u"calls"_s, CRMError::offline(u"timed out"_s)));
        QCOMPARE(panelTitle(view), u"Call history unavailable"_s);
        // Collects every visible notice, so the comparison also fails if a second one appears
        // beside the expected sentence.
        QStringList texts;
        for (const CRMNotice* each : view.findChildren<CRMNotice*>()) {
            if (each->isVisibleTo(&view))
                texts.append(each->text());
        }
        // The sentence is built around the given reason: "timed out" follows the fixed opening.
        QCOMPARE(texts, QStringList{u"Cannot reach Quorvane: timed out"_s});
    }

    // Leaving the page drops what was loaded; coming back starts with SAMPLE off on Incoming.
    void leavingThePageResetsTheModel()
    {
        CRM& crm = signedOut();
        // The next steps move all that has to be reset away from its start: SAMPLE on, the second
        // tab and a selected call.
        page(crm);
        QTest::mouseClick(sampleSwitch(), Qt::LeftButton);
        QTest::mouseClick(tabs()->segment(1), Qt::LeftButton);
        clickRow(0);
        QVERIFY(m_model->selected());
        // Destroying the page is what counts as leaving it. The model lives on in the fixture, so
        // its state can be read afterwards.
        m_page.reset();
        QCOMPARE(m_model->state(), CallsAvailability::signedOut());
        QVERIFY(m_model->records().isEmpty());
        QVERIFY(!m_model->selected());
        QVERIFY(!m_model->isSample());

        // The new page gets the same model, so anything left over from the first visit would show
        // here.
        page(crm);
        QVERIFY(!m_model->sampleMode());
        QCOMPARE(m_model->direction(), CallDirection::incoming);
        QCOMPARE(panelTitle(*m_page), u"Connect your call history"_s);
    }
};

QUORVANE_TEST_MAIN(CallsWorkspaceViewTest)
#include "tst_callsworkspaceview.moc"

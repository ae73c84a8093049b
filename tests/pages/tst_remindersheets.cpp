/*
 * Drives the reminder plan sheet and the single draft sheet over a live hub, with real clicks and
 * key presses. A test opens a sheet on hand-built prospects, acts on it, then reads three places:
 * the sheet's model, the hub's queue and the set of ids the sheet handed back through its
 * callback. The hub has to be activated before a sheet is opened, and open dialogs have to go
 * before the world that owns the hub.
 */
#include "../shell/ShellWorld.h"

#include "hub/ReminderQueue.h"
#include "pages/reminders/DraftSheet.h"
#include "pages/reminders/ReminderPlanDelegate.h"
#include "pages/reminders/ReminderPlanModel.h"
#include "pages/reminders/ReminderSheet.h"
#include "selftest/StepDriver.h"
#include "support/TestMain.h"

#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <optional>

using namespace quorvane;
using namespace quorvane::test;
using namespace Qt::StringLiterals;

namespace {

const QString identity = u"client:https://app.quorvane.com/api/v1/client/|owner@shop.test"_s;
const QString phone = u"(555) 014-2087"_s;

// Builds a prospect whose customer carries the same id, so a queue entry, a draft and a reported
// id can be compared with either. An absent `optOut` leaves the choice unknown, and `blocked`
// carries the sentence the sheet later shows as the skip reason.
Prospect prospect(const QString& id, const QString& name, std::optional<bool> optOut = std::nullopt,
                  std::optional<QString> blocked = std::nullopt)
{
    Prospect made;
    made.id = id;
    ShopCustomer customer;
    customer.id = id;
    customer.name = name;
    customer.opt_out = optOut;
    // The customer is shared as const from here on, so its fields have to be filled in before this
    // line.
    made.customer = std::make_shared<const ShopCustomer>(std::move(customer));
    made.vehicle = u"2017 Honda Civic"_s;
    made.score = 74;
    made.reasons = {u"Oil change due in 12 days"_s};
    made.service = u"Oil change"_s;
    made.blocked = std::move(blocked);
    return made;
}

const Prospect ann = prospect(u"a"_s, u"Ann Lee"_s);
const Prospect bo = prospect(u"b"_s, u"Bo Chen"_s);
const Prospect optedOut = prospect(u"c"_s, u"Cy Park"_s, true);
const Prospect limited = prospect(u"d"_s, u"Di Roy"_s, std::nullopt, u"Contacted 3 times in the last year"_s);

// Keeps the order of the drafts, so comparing the result checks the order as well as the
// membership.
QStringList ids(const QList<ReminderDraft>& drafts)
{
    QStringList listed;
    for (const ReminderDraft& draft : drafts)
        listed.append(draft.id);
    return listed;
}

} // namespace

class ReminderSheetsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellWorld> m_world;
    // Tells two outcomes apart: no value means the sheet did not report at all, an empty set means
    // it reported that nothing was added.
    std::optional<QSet<QString>> m_done;
    LiveHub& hub() { return m_world->hub; }

    // A sheet over the hub, shown; `m_done` holds what it reported.
    QPointer<ReminderSheet> open(const QList<Prospect>& selected)
    {
        // A test may open a second sheet, and the first one's report must not pass for the
        // second's.
        m_done.reset();
        // Callers hold the sheet through a QPointer, because it may be deleted once it closes and
        // a plain pointer would then dangle.
        auto* sheet = new ReminderSheet(hub(), selected, u"Pellaton Auto"_s, phone,
                                        [this](const QSet<QString>& queued) { m_done = queued; });
        sheet->open();
        return sheet;
    }

    static QPushButton* button(QWidget* sheet, const QString& name) { return sheet->findChild<QPushButton*>(name); }
    static QString countLine(QWidget* sheet) { return sheet->findChild<QLabel*>(u"reminder-count"_s)->text(); }

    // Takes the part to hit as a pointer to member, so one helper serves the text, copy and remove
    // areas. The row's rectangle is in viewport coordinates, which is why the click goes to the
    // viewport and not to the list itself.
    static void click(ReminderSheet* sheet, int row, QRect ReminderPlanDelegate::Geometry::*part)
    {
        QListView* list = sheet->list();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          (sheet->delegate()->draftGeometry(rect).*part).center());
    }

    // Picks by the order in which the tool buttons are found: 0 is the service template, 1 winter
    // and 2 declined work. Adding a tool button ahead of them would shift these indexes.
    static void chooseTemplate(ReminderSheet* sheet, int index)
    {
        sheet->findChildren<QToolButton*>().at(index)->click();
    }

private Q_SLOTS:
    void init()
    {
        m_world = std::make_unique<ShellWorld>();
        hub().activate(identity, &m_world->vault);
    }
    void cleanup()
    {
        // Sheets left open were built on the world's hub, so they are deleted before it. For a
        // widget that is not a dialog the cast gives null, and deleting null does nothing.
        for (QWidget* widget : QApplication::topLevelWidgets())
            delete qobject_cast<QDialog*>(widget);
        m_world.reset();
    }

    void plansAgainstTheQueue()
    {
        // Bo is waiting in the queue before the sheet plans, which has to turn him into a skip.
        hub().enqueue({{bo.id, bo.customer->name, bo.score, u"earlier"_s}}, ReminderTemplate::service);
        const QPointer<ReminderSheet> sheet = open({ann, ann, bo, optedOut, limited});
        // Ann was selected twice but gets one draft, and her duplicate is not listed as a skip:
        // five selected become 1 draft and 3 skips, in the order of the selection.
        QCOMPARE(ids(sheet->model()->drafts()), QStringList{ann.id});
        const QList<ReminderSkip> skipped = sheet->model()->skipped();
        QCOMPARE(skipped.size(), 3);
        QCOMPARE(skipped[0].customerId, bo.id);
        QCOMPARE(skipped[0].reason, u"Already waiting in the reminder queue"_s);
        QCOMPARE(skipped[1].reason, u"Opted out"_s);
        QCOMPARE(skipped[2].reason, *limited.blocked);
        QCOMPARE(countLine(sheet), u"1 personalised preview · 3 skipped"_s);
        QVERIFY(button(sheet, u"queue-reminders"_s)->isEnabled());
        shoot(*sheet, u"reminder-sheet"_s);

        // Declined-work drafts need declined work on file; the service template drafts Ann again.
        chooseTemplate(sheet, 2);
        QVERIFY(sheet->model()->drafts().isEmpty());
        QCOMPARE(sheet->model()->skipped().first().reason, u"No declined or recommended work on file"_s);
        chooseTemplate(sheet, 0);
        QCOMPARE(ids(sheet->model()->drafts()), QStringList{ann.id});
    }

    void editedTextIsCopiedAndQueued()
    {
        const QPointer<ReminderSheet> sheet = open({ann, bo});
        sheet->resize(sheet->sizeHint());
        // Clicking the text area opens an editor inside the list's viewport, which is where the
        // next line looks for it.
        click(sheet, 0, &ReminderPlanDelegate::Geometry::text);
        auto* editor = sheet->list()->viewport()->findChild<QPlainTextEdit*>(u"draft-editor"_s);
        QVERIFY(editor);
        QCOMPARE(editor->toPlainText(), sheet->model()->draft(0).message);
        editor->selectAll();
        QTest::keyClicks(editor, u"Ann, your Civic is due."_s);
        shoot(*sheet, u"reminder-sheet-editing"_s);

        // The editor is still open at this click, so the typed text has to reach the model before
        // the copy is made; otherwise the clipboard would hold the prepared message.
        click(sheet, 0, &ReminderPlanDelegate::Geometry::copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"Ann, your Civic is due."_s);
        QCOMPARE(hub().toast(), std::optional(u"Copied. Nothing was sent."_s));
        QVERIFY(sheet->isVisible());

        button(sheet, u"queue-reminders"_s)->click();
        // Both drafts are queued, the edited one with its new text and the template's display
        // name.
        QCOMPARE(hub().queue().size(), 2);
        QCOMPARE(hub().queue()[0].message, u"Ann, your Civic is due."_s);
        QCOMPARE(hub().queue()[0].templateName, u"Service reminder"_s);
        QCOMPARE(m_done, std::optional(QSet<QString>{ann.id, bo.id}));
        // The closed sheet may be deleted already or merely hidden, and either counts as closed.
        QVERIFY(!sheet || !sheet->isVisible());
    }

    void templateChangeDropsEdits()
    {
        const QPointer<ReminderSheet> sheet = open({ann});
        ReminderPlanModel* model = sheet->model();
        // Writes through the model's edit role, as a shortcut past the inline editor.
        model->setData(model->index(0), u"edited"_s, Qt::EditRole);
        chooseTemplate(sheet, 1);
        // The expected text is prepared afresh for winter from the same shop name and phone, so a
        // trace of "edited" would fail the comparison.
        QCOMPARE(model->draft(0).message,
                 ReminderQueue::message(ReminderTemplate::winter, ann, u"Pellaton Auto"_s, phone));
    }

    void removingEveryDraftKeepsTheSkips()
    {
        const QPointer<ReminderSheet> sheet = open({ann, optedOut});
        // A draft taken out by hand does not turn into a skip: the one skip left is the customer
        // who opted out.
        click(sheet, 0, &ReminderPlanDelegate::Geometry::remove);
        QVERIFY(sheet->model()->drafts().isEmpty());
        QCOMPARE(sheet->model()->skipped().size(), 1);
        QVERIFY(!button(sheet, u"queue-reminders"_s)->isEnabled());
        QCOMPARE(countLine(sheet), u"0 personalised previews · 1 skipped"_s);
    }

    void reportsOnlyWhatWasAdded()
    {
        // Bo was queued elsewhere while the sheet stood open: he is neither queued twice nor reported.
        const QPointer<ReminderSheet> sheet = open({ann, bo});
        hub().enqueue({{bo.id, bo.customer->name, bo.score, u"elsewhere"_s}}, ReminderTemplate::winter);
        button(sheet, u"queue-reminders"_s)->click();
        // Two entries are Bo's from elsewhere and Ann's from the sheet. Bo's id is missing from
        // the report because the sheet did not add him.
        QCOMPARE(hub().queue().size(), 2);
        QCOMPARE(m_done, std::optional(QSet<QString>{ann.id}));
    }

    void confirmStepWithoutDrafts()
    {
        const QPointer<ReminderSheet> sheet = open({optedOut, limited});
        QCOMPARE(countLine(sheet), u"0 personalised previews · 2 skipped"_s);
        QVERIFY(!button(sheet, u"queue-reminders"_s)->isEnabled());
        shoot(*sheet, u"reminder-sheet-all-skipped"_s);
        // This named step must leave the open sheet alone; the next one confirms it.
        StepDriver::apply(u"select-ready"_s, nullptr);
        QVERIFY(sheet->isVisible());
        // The step goes through although the queue button is disabled. It closes the sheet and
        // reports an empty set, which differs from the missing report after a cancel.
        StepDriver::apply(u"confirm-queue"_s, nullptr);
        QCOMPARE(m_done, std::optional(QSet<QString>{}));
        QVERIFY(hub().queue().isEmpty());
        QVERIFY(!sheet || !sheet->isVisible());
    }

    void keys()
    {
        // Esc cancels, and queues nothing.
        QPointer<ReminderSheet> sheet = open({ann});
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(!sheet || !sheet->isVisible());
        // Cancelling does not run the callback, so there is no value here, not even an empty set.
        QVERIFY(!m_done);
        QVERIFY(hub().queue().isEmpty());

        // Return presses the queue button, even while Cancel has the focus.
        sheet = open({ann});
        button(sheet, u"reminder-cancel"_s)->setFocus();
        // The key is sent to the Cancel button itself, so the test would fail if Return acted on
        // the focused button.
        QTest::keyClick(button(sheet, u"reminder-cancel"_s), Qt::Key_Return);
        QCOMPARE(m_done, std::optional(QSet<QString>{ann.id}));
        QCOMPARE(hub().queue().size(), 1);
    }

    // Goes through three sheets in turn: closed untouched, copied after an edit, and copied when
    // emptied. `copied` runs on across them, so the expected count rises from 0 to 1 to 2.
    void draftSheet()
    {
        int copied = 0;
        const QString prepared = ReminderQueue::message(ReminderTemplate::service, ann, u"Pellaton Auto"_s, phone);
        // A known text on the clipboard makes it visible that closing the sheet leaves the
        // clipboard as it was.
        QGuiApplication::clipboard()->setText(u"before"_s);

        QPointer<DraftSheet> sheet = new DraftSheet(ann, prepared, [&] { ++copied; });
        sheet->open();
        QCOMPARE(sheet->windowTitle(), u"Draft for Ann Lee"_s);
        auto* editor = sheet->findChild<QPlainTextEdit*>(u"draft-text"_s);
        QCOMPARE(editor->toPlainText(), prepared);
        shoot(*sheet, u"draft-sheet"_s);
        button(sheet, u"draft-close"_s)->click();
        QCOMPARE(copied, 0);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);

        // The comparison sits inside the callback to pin the order: the edited text must be on the
        // clipboard before the callback runs.
        sheet = new DraftSheet(ann, prepared, [&] {
            ++copied;
            QCOMPARE(QGuiApplication::clipboard()->text(), prepared + u" Thanks!"_s);
        });
        sheet->open();
        editor = sheet->findChild<QPlainTextEdit*>(u"draft-text"_s);
        // Typing goes in at the cursor, so it is moved to the end to make the new words a suffix.
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, u" Thanks!"_s);
        button(sheet, u"draft-copy"_s)->click();
        QCOMPARE(copied, 1);
        QVERIFY(!sheet || !sheet->isVisible());

        // An emptied text is copied as it is.
        sheet = new DraftSheet(ann, prepared, [&] { ++copied; });
        sheet->open();
        sheet->findChild<QPlainTextEdit*>(u"draft-text"_s)->clear();
        button(sheet, u"draft-copy"_s)->click();
        QCOMPARE(copied, 2);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }
};

QUORVANE_TEST_MAIN(ReminderSheetsTest)
#include "tst_remindersheets.moc"

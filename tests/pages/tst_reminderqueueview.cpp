/*
 * Runs a ReminderQueueView on a live hub and checks that clicks change the hub's queue, what the
 * list shows and what is saved. Before each test a new world is made and its hub activated for one
 * fixed identity; drafts are then enqueued and the view is clicked at points taken from its
 * delegate's geometry. To check saving, stored() opens a second hub for the same identity and
 * reads the queue again. Each view is local to its test, so it is gone before cleanup destroys the
 * hub it refers to.
 */
#include "../shell/ShellWorld.h"

#include "pages/reminders/ReminderQueueDelegate.h"
#include "pages/reminders/ReminderQueueModel.h"
#include "pages/reminders/ReminderQueueView.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QClipboard>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace quorvane;
using namespace quorvane::test;
using namespace Qt::StringLiterals;

namespace {

// Both hubs must be activated with this same text, since the saved queue belongs to an identity.
const QString identity = u"client:https://app.quorvane.com/api/v1/client/|owner@shop.test"_s;

ReminderDraft draft(const QString& id, const QString& name, const QString& message) { return {id, name, 80, message}; }

// Reads the names from the list's model, in row order, so it tells what the view lists and not
// just what the hub holds. The cast needs ReminderQueueModel to be set on the list directly, with
// no proxy between.
QStringList names(const ReminderQueueView& view)
{
    QStringList listed;
    const auto* model = static_cast<const ReminderQueueModel*>(view.list()->model());
    for (int row = 0; row < model->rowCount(); ++row)
        listed.append(model->item(row).name);
    return listed;
}

} // namespace

class ReminderQueueViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellWorld> m_world;
    // Valid only between init and cleanup, while m_world holds a world.
    LiveHub& hub() { return m_world->hub; }

    // The queue as another window would load it from the identity's record.
    LiveHub::Queue stored()
    {
        // Shares the settings and the vault with the first hub but none of its memory, so only
        // what was saved can come back.
        LiveHub other(*m_world->settings, m_world->sound, m_world->keychain);
        other.activate(identity, &m_world->vault);
        return other.queue();
    }

    // The caller picks the part of the row by a pointer to a member of Geometry, so one helper can
    // click copy, message or trash. The point is the centre of that part, worked out for the row's
    // current rectangle.
    void click(ReminderQueueView& view, int row, QRect ReminderQueueDelegate::Geometry::*part)
    {
        QListView* list = view.list();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, (view.delegate()->geometry(rect).*part).center());
    }

    static QPushButton* clear(ReminderQueueView& view) { return view.findChild<QPushButton*>(u"clear-queue"_s); }
    // 0 while the empty state shows, 1 while the list does, -1 for both or neither.
    static int shown(ReminderQueueView& view)
    {
        // isHidden() tells whether the widget itself was hidden, so the answer does not depend on
        // the window being on screen.
        const bool empty = !view.findChild<QWidget*>(u"reminder-queue-empty"_s)->isHidden();
        // The two must be opposites. If the empty state shows and the list does too, both sides
        // are true and the result is -1.
        if (empty == !view.list()->isHidden())
            return -1;
        return empty ? 0 : 1;
    }

private Q_SLOTS:
    void init()
    {
        m_world = std::make_unique<ShellWorld>();
        hub().activate(identity, &m_world->vault);
    }
    void cleanup() { m_world.reset(); }

    void newestFirstAndEmptyState()
    {
        ReminderQueueView view(hub());
        view.resize(900, 600);
        view.show();
        QCOMPARE(shown(view), 0);
        QVERIFY(clear(view)->isHidden());
        shoot(view, u"queue-empty"_s);

        hub().enqueue({draft(u"a"_s, u"Ann Lee"_s, u"first"_s), draft(u"b"_s, u"Bo Chen"_s, u"second"_s)},
                      ReminderTemplate::service);
        hub().enqueue({draft(u"c"_s, u"Cy Park"_s, u"third"_s), draft(u"d"_s, u"Di Roy"_s, u"fourth"_s)},
                      ReminderTemplate::winter);
        // The later batch comes first, and within a batch the last draft does: Di, Cy, Bo, Ann.
        // The view was opened before the drafts were added, so it also has to follow the hub.
        QCOMPARE(names(view), (QStringList{u"Di Roy"_s, u"Cy Park"_s, u"Bo Chen"_s, u"Ann Lee"_s}));
        QCOMPARE(shown(view), 1);
        QVERIFY(!clear(view)->isHidden());
        shoot(view, u"queue-items"_s);
    }

    void copyTakesTheWholeText()
    {
        // Repeated twelve times so that the row cannot show all of it; the copy must still give
        // the full text.
        const QString message = u"Hi Ann, this is Pellaton Auto. "_s.repeated(12);
        hub().enqueue({draft(u"a"_s, u"Ann Lee"_s, message)}, ReminderTemplate::service);
        const LiveHub::Queue before = hub().queue();
        // Clears what enqueueing may have left, so the toast checked below can come only from the
        // copy click.
        hub().setToast(std::nullopt);
        ReminderQueueView view(hub());
        view.resize(700, 400);
        view.show();
        shoot(view, u"queue-long"_s);

        click(view, 0, &ReminderQueueDelegate::Geometry::copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), message);
        QCOMPARE(hub().toast(), std::optional(u"Copied. Nothing was sent."_s));
        QCOMPARE(hub().queue(), before);

        // The cut text opens whole to select from, and stays as it is.
        click(view, 0, &ReminderQueueDelegate::Geometry::message);
        // The editor is looked up under the list's viewport, where the click on the message opens
        // it over the row.
        auto* text = view.list()->viewport()->findChild<QPlainTextEdit*>(u"queue-text"_s);
        QVERIFY(text);
        QCOMPARE(text->toPlainText(), message);
        QVERIFY(text->isReadOnly());
        QTest::keyClicks(text, u"x"_s);
        QCOMPARE(text->toPlainText(), message);
        shoot(view, u"queue-selecting"_s);
        text->clearFocus();
        // Leaving the editor must not write anything back to the queue.
        QCOMPARE(hub().queue(), before);
    }

    void trashRemovesThatItemAndSaves()
    {
        hub().enqueue({draft(u"a"_s, u"Ann Lee"_s, u"first"_s), draft(u"b"_s, u"Bo Chen"_s, u"second"_s)},
                      ReminderTemplate::service);
        ReminderQueueView view(hub());
        view.resize(700, 400);
        view.show();

        click(view, 0, &ReminderQueueDelegate::Geometry::trash); // Bo, listed first
        QCOMPARE(names(view), QStringList{u"Ann Lee"_s});
        // Saved by the click itself: the second hub already reads the same queue while the view is
        // still open.
        QCOMPARE(stored(), hub().queue());

        // Ann has moved up to row 0, so the same click now removes the last item.
        click(view, 0, &ReminderQueueDelegate::Geometry::trash);
        QVERIFY(hub().queue().isEmpty());
        QVERIFY(stored().isEmpty());
        QCOMPARE(shown(view), 0);
        QVERIFY(clear(view)->isHidden());
    }

    // With more rows than fit, the list shows its scroll bar; a row is then as wide as what is left, and
    // the trash drawn at its right end is where the click removes that row's item.
    void trashBesideTheScrollBar()
    {
        QList<ReminderDraft> drafts;
        for (int i = 0; i < 12; ++i)
            drafts << draft(QString::number(i), u"Customer "_s + QString::number(i), u"text"_s);
        hub().enqueue(drafts, ReminderTemplate::service);
        ReminderQueueView view(hub());
        view.resize(900, 500);
        view.show();
        QListView* list = view.list();
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        // The scroll bar narrows the viewport, so the rows get a moment to be laid out again
        // before they are measured.
        QTest::qWait(20);
        shoot(view, u"queue-scrolling"_s);

        const QModelIndex first = list->model()->index(0, 0);
        const QRect row = list->visualRect(first);
        // QRect::right() is the last pixel inside the rectangle, hence the 1 taken off the width.
        QCOMPARE(row.right(), list->viewport()->width() - 1);
        // The delegate's 12 of padding and 22-wide icon, from the viewport's own right edge.
        const QRect trash(list->viewport()->width() - 12 - 22, row.top() + 12, 22, 22);
        QCOMPARE(view.delegate()->geometry(row).trash, trash);
        // Clicks the rectangle worked out by hand, not the delegate's, so drawing and clicking are
        // both held to the same place.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, trash.center());
        // Customer 11 was added last and so is row 0. Removing it leaves eleven items with
        // Customer 10 on top.
        QCOMPARE(hub().queue().size(), 11);
        QCOMPARE(names(view).first(), u"Customer 10"_s);
        QVERIFY(!names(view).contains(u"Customer 11"_s));
    }

    void listFillsItsCard()
    {
        hub().enqueue({draft(u"a"_s, u"Ann Lee"_s, u"first"_s)}, ReminderTemplate::service);
        ReminderQueueView view(hub());
        view.resize(900, 800);
        view.show();
        QListView* list = view.list();
        QTRY_VERIFY(list->isVisible());
        // The card is two levels above the list, so a layout that adds or drops a wrapper has to
        // change this line too.
        QWidget* card = list->parentWidget()->parentWidget();
        // The list's bottom edge is mapped into the card's coordinates, which gives the space left
        // under it whatever lies between.
        const int below = card->height() - list->mapTo(card, QPoint(0, list->height())).y();
        QVERIFY2(below <= 6, qPrintable(QString::number(below)));
        // A single row is far shorter than this, so the list must fill the window and not shrink
        // to its content.
        QVERIFY(list->height() > 600);
    }

    void clearEmptiesAndSaves()
    {
        hub().enqueue({draft(u"a"_s, u"Ann Lee"_s, u"first"_s), draft(u"b"_s, u"Bo Chen"_s, u"second"_s)},
                      ReminderTemplate::declined);
        // Shows that both items were saved beforehand, so the empty stored queue below is the work
        // of the clear button.
        QCOMPARE(stored().size(), 2);
        ReminderQueueView view(hub());
        view.show();

        clear(view)->click();
        QVERIFY(hub().queue().isEmpty());
        QVERIFY(stored().isEmpty());
        QCOMPARE(shown(view), 0);
        QVERIFY(clear(view)->isHidden());
    }
};

QUORVANE_TEST_MAIN(ReminderQueueViewTest)
#include "tst_reminderqueueview.moc"

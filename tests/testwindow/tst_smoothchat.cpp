/*
 * Drives the chat view and the home page with a SmoothAssistant and checks the widgets, which are
 * found by object name. A question goes from a chip or the input to the assistant, and the view
 * follows its messages, its thinking state and its identity; the home page lists the events the
 * assistant draws from refreshed data. ChatWorld holds the assistant, store and client data that
 * the widgets of one test share. Where a result may come later, the QTRY macros run the event loop
 * until it holds or time runs out.
 */
#include "WorkspaceWorld.h"

#include "hub/ClientData.h"
#include "platform/ReduceMotion.h"
#include "support/TestMain.h"
#include "testwindow/SmoothAssistant.h"
#include "testwindow/SmoothChatView.h"
#include "testwindow/SmoothHome.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Tests declare the world before their views: locals are destroyed in reverse order, so the views
// go before the assistant and store they were built with.
struct ChatWorld : WorkspaceWorld {
    SmoothAssistant assistant;

    // An identity of its own, so no chat saved by an earlier test is loaded.
    ChatWorld() { assistant.activate(u"local:"_qs + Uuid::create().text(), store.vault()); }

    // The texts of the bubbles shown, in order.
    static QStringList bubbles(QWidget& view)
    {
        // findChildren follows the order of the widget tree, which matches the reading order while
        // bubbles are added at the end. Use bubblesInOrder once older ones are brought in above.
        QStringList texts;
        // isVisibleTo asks whether the label would be seen if the view were shown, which leaves
        // out hidden bubbles. The parent's name leaves out labels of the same name that stand
        // outside a bubble.
        for (auto* label : view.findChildren<QLabel*>(u"chat-text"_qs))
            if (label->isVisibleTo(&view) && label->parentWidget()->objectName() == u"chat-bubble")
                texts.append(label->text());
        return texts;
    }
    // The texts of the bubbles as they stand from top to bottom.
    static QStringList bubblesInOrder(QWidget& view)
    {
        QList<QLabel*> labels;
        for (auto* label : view.findChildren<QLabel*>(u"chat-text"_qs))
            if (label->isVisibleTo(&view) && label->parentWidget()->objectName() == u"chat-bubble")
                labels.append(label);
        // The labels sit in different parents, so their own y values cannot be compared; mapTo
        // turns them into heights within the view. They mean little until the layout has run, so
        // callers retry the comparison.
        std::ranges::sort(labels, {}, [&](QLabel* label) { return label->mapTo(&view, QPoint()).y(); });
        QStringList texts;
        for (QLabel* label : labels)
            texts.append(label->text());
        return texts;
    }
    // Asks `count` numbered questions, each answered at once; gives the texts of the chat.
    QStringList chat(int count)
    {
        // The number makes each question's text distinct, so a missing or misplaced question shows
        // up when the lists are compared.
        for (int index = 0; index < count; ++index)
            assistant.ask(u"stats "_qs + QString::number(index), crm(), nullptr, true);
        QStringList texts;
        for (const SmoothMessage& message : assistant.messages())
            texts.append(message.text);
        return texts;
    }
    // The ids come from the index, so a later call with larger counts repeats the earlier entries:
    // after (19, 1), a call with (19, 2) adds booking-1 alone.
    void addEvents(int leads, int bookings)
    {
        ClientData data;
        for (int index = 0; index < leads; ++index) {
            CRMCustomer lead;
            lead.id = u"lead-"_qs + QString::number(index);
            lead.name = u"Lead "_qs + QString::number(index);
            // A higher number means an older lead: Lead 0 is created now, Lead 5 five minutes ago.
            lead.created_at = QDateTime::currentDateTimeUtc().addSecs(-60 * index).toString(Qt::ISODate);
            data.customers.append(lead);
        }
        for (int index = 0; index < bookings; ++index) {
            CRMBooking booking;
            booking.id = u"booking-"_qs + QString::number(index);
            booking.name = u"Dana"_qs;
            data.bookings.append(booking);
        }
        // Waits for the refresh to finish, so that callers can look at the rows without retrying.
        test::await(assistant.refreshed(data));
    }
};

} // namespace

class TestSmoothChat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function, so a test that turns motion back on does not
    // affect the next one.
    void init() { ReduceMotion::instance().set(true); }

    void greetingUntilTheFirstQuestionThenDraftsCarryADisabledSend()
    {
        ChatWorld world;
        SmoothChatView view(world.assistant, world.crm(), world.store, false);
        view.show();
        QVERIFY(view.findChild<QWidget*>(u"chat-greeting"_qs)->isVisible());

        QPushButton* chip = nullptr;
        // The chips share one object name, so the text picks out the right one.
        for (auto* button : view.findChildren<QPushButton*>(u"chip"_qs))
            if (button->text() == u"Draft a reminder")
                chip = button;
        QVERIFY(chip);
        chip->click();
        QTRY_VERIFY(!world.assistant.thinking());
        const QStringList texts = ChatWorld::bubbles(view);
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts[0], u"Draft a reminder"_qs);
        QVERIFY(texts[1].startsWith(u"Draft only:"));
        QVERIFY(!view.findChild<QWidget*>(u"chat-greeting"_qs)->isVisible());
        // The draft must carry exactly one send button, and a disabled one, so it cannot be sent
        // from the chat.
        const auto confirms = view.findChildren<QPushButton*>(u"chat-confirm"_qs);
        QCOMPARE(confirms.size(), 1);
        QCOMPARE(confirms[0]->text(), u"Confirm and send · unavailable"_qs);
        QVERIFY(!confirms[0]->isEnabled());
    }

    void answerIsRevealedWhileSendWaits()
    {
        // The pending dots are expected to change below, so this test needs motion on.
        ReduceMotion::instance().set(false);
        ChatWorld world;
        SmoothChatView view(world.assistant, world.crm(), world.store, true);
        view.show();
        auto* input = view.findChild<QLineEdit*>(u"chat-input"_qs);
        auto* send = view.findChild<QPushButton*>(u"chat-send"_qs);
        auto* subtitle = view.findChild<QLabel*>(u"chat-subtitle"_qs);
        auto* pending = view.findChild<QLabel*>(u"chat-pending"_qs);

        // Spaces alone are no question: send stays disabled, and Return clears the input without
        // adding a message.
        QTest::keyClicks(input, u"   "_qs);
        QVERIFY(!send->isEnabled());
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(input->text(), QString());
        QVERIFY(world.assistant.messages().isEmpty());

        QTest::keyClicks(input, u"Open Calls"_qs);
        QVERIFY(send->isEnabled());
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(input->text(), QString());
        // The page changes as soon as the question is sent, while the answer is still pending.
        QCOMPARE(world.store.page(), u"Calls"_qs);
        QCOMPARE(subtitle->text(), u"Thinking on this computer…"_qs);
        QVERIFY(pending->isVisible());
        QCOMPARE(pending->text(), u"Tevo is thinking • • •"_qs);
        // Text can be typed while the assistant is thinking but not sent. It stays in the input,
        // which is why send is enabled again at the end with no further typing.
        QTest::keyClicks(input, u"more"_qs);
        QVERIFY(!send->isEnabled());
        QTRY_VERIFY(pending->text() != u"Tevo is thinking • • •");
        QTRY_VERIFY(!world.assistant.thinking());
        QVERIFY(!pending->isVisible());
        QCOMPARE(subtitle->text(), u"Ask about your day. I’ll use your loaded data."_qs);
        QVERIFY(send->isEnabled());
        // One question and its answer; "more" was never sent.
        QCOMPARE(ChatWorld::bubbles(view).size(), 2);
    }

    // A long chat opens at its newest messages; scrolling to the top brings the older ones above them,
    // in order. The chat of another identity replaces it whole, whichever is longer.
    void longChatOpensAtItsEnd()
    {
        ChatWorld world;
        const QString first = world.assistant.identity();
        const QStringList texts = world.chat(30);
        const QString second = u"local:"_qs + Uuid::create().text();
        // Activating another identity switches to its chat; activating the first again below must
        // bring its messages back.
        world.assistant.activate(second, world.store.vault());
        const QStringList longer = world.chat(40);
        world.assistant.activate(first, world.store.vault());

        SmoothChatView view(world.assistant, world.crm(), world.store, false);
        view.show();
        // The expected lists are built from the view's own batch size, so they stay right if it
        // changes.
        const qsizetype batch = SmoothChatView::batchBubbles;
        QTRY_COMPARE(ChatWorld::bubblesInOrder(view), texts.last(batch));
        QScrollBar* bar = view.findChild<QScrollArea*>(u"chat-messages"_qs)->verticalScrollBar();
        QCOMPARE(bar->value(), bar->maximum());
        // Each pass expects one more batch, up to the whole chat: with 60 texts and a batch of 25,
        // say, the lists would hold 50 and then 60.
        for (qsizetype shown = batch; shown < texts.size(); shown += batch) {
            // Seen from its end the list stands where it stood: the older bubbles are above the view.
            QTRY_VERIFY(bar->value() > bar->minimum());
            // A scroll bar reports a change only when its value differs, so the wait above, until
            // it has left its minimum, is what makes this scroll count.
            bar->setValue(bar->minimum());
            QTRY_COMPARE(ChatWorld::bubblesInOrder(view), texts.last(std::min(texts.size(), shown + batch)));
        }
        // The list is compared whole, so a bubble left over from the first chat would fail the
        // test.
        world.assistant.activate(second, world.store.vault());
        QTRY_COMPARE(ChatWorld::bubblesInOrder(view), longer.last(batch));
    }

    void compactFormHasCloseAndNoChips()
    {
        ChatWorld world;
        // The dock is opened first, so that the click on close has something to change.
        world.assistant.setDock(true);
        SmoothChatView dock(world.assistant, world.crm(), world.store, true);
        SmoothChatView full(world.assistant, world.crm(), world.store, false);
        QVERIFY(!dock.findChild<QWidget*>(u"chat-chips"_qs));
        QVERIFY(full.findChild<QWidget*>(u"chat-chips"_qs));
        QVERIFY(!full.findChild<QWidget*>(u"chat-close"_qs));
        dock.findChild<QAbstractButton*>(u"chat-close"_qs)->click();
        QVERIFY(!world.assistant.dock());
    }

    void homeListsTheNewestFifteenEvents()
    {
        ChatWorld world;
        SmoothHome home(world.assistant, world.crm(), world.store);
        // With no events yet, the page shows this placeholder, and its button leads to the
        // settings.
        QVERIFY(home.findChild<QWidget*>(u"activity-ready"_qs));
        home.findChild<QAbstractButton*>(u"activity-connect"_qs)->click();
        QCOMPARE(world.store.page(), u"Settings"_qs);

        world.addEvents(19, 1);
        QVERIFY(!home.findChild<QWidget*>(u"activity-ready"_qs));
        // These pointers are kept beyond the second refresh below, to tell a row that was kept
        // from one that was rebuilt.
        const auto rows = home.findChildren<QAbstractButton*>(u"activity-event"_qs);
        QCOMPARE(rows.size(), SmoothHome::shownEvents);
        // The booking happened "now" and so comes first; the leads follow newest first.
        QCOMPARE(rows[0]->accessibleName(), u"Booking received · Dana"_qs);
        QCOMPARE(rows[1]->accessibleName(), u"New lead · Lead 0"_qs);
        QCOMPARE(rows[0]->findChild<QLabel*>(u"activity-when"_qs)->text(), u"just now"_qs);
        rows[0]->click();
        QCOMPARE(world.store.page(), u"Calendar"_qs);
        rows[1]->click();
        QCOMPARE(world.store.page(), u"Leads"_qs);

        // A newer booking comes on top; the rows of the events still listed are kept as they were.
        world.addEvents(19, 2);
        QList<QAbstractButton*> listed;
        // The new row is created last but stands on top, so the order is read from the layout and
        // not from findChildren. The first row is still listed, so its parent can be asked for.
        QLayout* events = rows[0]->parentWidget()->layout();
        // A layout item without a widget gives null, and qobject_cast passes that on, so spacers
        // and other widgets are skipped.
        for (int at = 0; at < events->count(); ++at)
            if (auto* row = qobject_cast<QAbstractButton*>(events->itemAt(at)->widget()))
                listed.append(row);
        QCOMPARE(listed.size(), SmoothHome::shownEvents);
        QCOMPARE(listed[0]->accessibleName(), u"Booking received · Dana"_qs);
        // The oldest row went, so its address may come back for the new one: compare with the kept rows only.
        const auto kept = rows.mid(0, SmoothHome::shownEvents - 1);
        // Both bookings have the same text, so the address is what shows that the top row is new.
        // With 15 rows, one booking and Leads 0 to 13 become two bookings and Leads 0 to 12.
        QVERIFY(!kept.contains(listed[0]));
        QCOMPARE(listed.mid(1), kept);
    }
};

QUORVANE_TEST_MAIN(TestSmoothChat)
#include "tst_smoothchat.moc"

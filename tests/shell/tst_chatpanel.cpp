/*
 * Checks the chat panel from outside. Apart from the static rules, the tests fill the hub of a
 * fresh ShellWorld, build a panel over it and read back its child widgets by type or object name.
 * A chat set on the hub later reaches the panel by itself, so some checks follow setChat()
 * directly, while those on layout, scrolling and the end of fades let the event loop run first.
 * The world is declared before the panel, so the panel is destroyed before what it was built over.
 */
#include "ShellWorld.h"

#include "kit/DayDivider.h"
#include "kit/ElidedLabel.h"
#include "kit/Picture.h"
#include "kit/WrappedLabel.h"
#include "pages/inline/DetailBlock.h"
#include "shell/ChatPanel.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// 2026-03-05 in UTC, the tests' zone.
Instant at(int day, int hour, int minute = 0)
{
    return Instant::fromDateTime(QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::UTC));
}

// Leaves kind, detail and link unset, for a test to fill in as it needs. The id is the one
// ChatLine starts with; tests read it back to match a row block to its line or to expand the line.
ChatLine line(const QString& role, const QString& text, Instant date)
{
    ChatLine made;
    made.role = role;
    made.text = text;
    made.date = date;
    return made;
}

// The line texts shown, top to bottom.
QStringList texts(QWidget& panel)
{
    // The y positions mean something only once the panel is shown and laid out. A call therefore
    // also shows the panel and runs the event loop briefly, so scrolls and fades under way may
    // move on.
    panel.show();
    QTest::qWait(1); // lets the layouts place the rows
    QList<const QLabel*> shown;
    for (const QLabel* label : panel.findChildren<QLabel*>(QStringLiteral("chat-text")))
        if (label->isVisibleTo(&panel))
            shown.append(label);
    // findChildren() follows the object tree, not the screen, and earlier lines can be added above
    // ones already drawn. Sorting by y within the panel gives the reading order.
    std::ranges::stable_sort(shown, {}, [&](const QLabel* label) { return label->mapTo(&panel, QPoint()).y(); });
    QStringList result;
    for (const QLabel* label : shown)
        result.append(label->text());
    return result;
}

// A long answer, as mirrored Telegram lines and pasted links give them: no place to break for 300 letters.
const QString unbroken = QStringLiteral("https://example.com/") + QString(280, u'w');

// Where a widget of the list pokes out sideways from the one holding it, or wraps its text into more
// height than it was given; empty when everything fits.
QString overflow(QScrollArea& lines)
{
    QWidget* content = lines.widget();
    if (content->width() > lines.viewport()->width())
        return QStringLiteral("the list is wider than its scroller");
    // Each widget is measured against its direct parent, and the first misfit ends the search. The
    // text returned says what did not fit, so a failed comparison with the empty string explains
    // itself.
    for (QWidget* widget : content->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(content))
            continue;
        // QRect::right() is left + width − 1: in a parent 340 wide, a child filling it ends at
        // 339, hence the − 1 in the check below.
        const QRect place = widget->geometry();
        if (place.left() < 0 || place.right() > widget->parentWidget()->width() - 1)
            return widget->objectName() + u' ' + QString::number(place.left()) + u'-' + QString::number(place.right())
                   + QStringLiteral(" in ") + QString::number(widget->parentWidget()->width());
        if (auto* text = qobject_cast<WrappedLabel*>(widget)) {
            // Such a label breaks its text to the width it has, so cut text shows as a height: it
            // needs more at its present width than the layout gave it.
            if (text->heightForWidth(text->width()) > text->height())
                return QStringLiteral("cut text: ") + text->text().left(20);
        } else if (auto* label = qobject_cast<QLabel*>(widget); label && !qobject_cast<ElidedLabel*>(label)) {
            // Any other label wraps at spaces at most: each piece must fit as it is.
            const QStringList pieces = label->wordWrap()
                                           ? label->text().split(QRegularExpression(u"\\s+"_qs), Qt::SkipEmptyParts)
                                           : label->text().split(u'\n');
            // Margins take room from the text, so the contents rectangle counts and not the
            // label's full width.
            for (const QString& piece : pieces)
                if (label->fontMetrics().horizontalAdvance(piece) > label->contentsRect().width())
                    return QStringLiteral("cut text: ") + piece.left(20);
        }
    }
    return {};
}

// The client interface's answer of one upcoming booking with a long name, service and status.
MockAccount::Canned longBooking()
{
    CRMBooking booking;
    booking.id = QStringLiteral("4B1A2C3D-5E6F-4A7B-8C9D-0E1F2A3B4C5D");
    booking.name = QStringLiteral("Alexandra Konstantinopoulou-Fitzgerald");
    booking.service = QStringLiteral("Full synthetic oil change, tire rotation and a four-wheel alignment");
    // Far enough ahead that the booking is still upcoming on the day the tests run; the tests
    // using it do not set the clock.
    booking.starts_at = QStringLiteral("2099-03-04T14:30:00Z");
    booking.status = QStringLiteral("Awaiting confirmation from the customer");
    return {200, "application/json", "{\"data\":" + json::encode(QList<CRMBooking>{booking}) + '}', {}, 0};
}

} // namespace

// Qt Test runs the private slots as tests, except that everyLineFitsTheDrawer_data() supplies the
// rows for which everyLineFitsTheDrawer() is repeated.
class TestChatPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rules()
    {
        QCOMPARE(ChatPanel::placeholder(u"Miso"_qs), u"Ask Miso…   ( / )"_qs);
        QVERIFY(ChatPanel::startsDay(std::nullopt, at(5, 9)));
        // The calendar day decides, not the time between two lines: 00:01 to 23:59 is nearly 24
        // hours but one day, while 23:59 to 00:01 is two minutes and starts a new one.
        QVERIFY(!ChatPanel::startsDay(at(5, 0, 1), at(5, 23, 59)));
        QVERIFY(ChatPanel::startsDay(at(5, 23, 59), at(6, 0, 1)));
        // The second argument stands for now. A line from the same day shows its time alone; one
        // from the day before gets its full date as well.
        QCOMPARE(ChatPanel::captionTime(at(5, 15, 45), at(5, 18)), u"3:45 PM"_qs);
        QCOMPARE(ChatPanel::captionTime(at(4, 15, 45), at(5, 18)), u"Mar 4, 2026, 3:45 PM"_qs);
    }

    void greetingUntilTheFirstQuestion()
    {
        ShellWorld world;
        ChatPanel panel(false, world.hub, world.store, world.crm(), world.tenant);
        panel.resize(700, 600);
        QCOMPARE(texts(panel), QStringList{ChatPanel::greeting(u"Tevo"_qs)});
        QVERIFY(ChatPanel::greeting(u"Tevo"_qs).startsWith(u"Hi, I'm Tevo. Ask me about calls"_qs));
        shoot(panel, u"chat-greeting"_qs);

        auto* input = panel.findChild<QPlainTextEdit*>(QStringLiteral("chat-input"));
        QCOMPARE(input->placeholderText(), u"Ask Tevo…   ( / )"_qs);
        input->setPlainText(u"how are we doing?"_qs);
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(input->toPlainText(), QString());
        QCOMPARE(world.hub.chat().size(), 1);
        QVERIFY(world.hub.thinking());
        // The greeting has given way to the question, and the typing bubble counts as a text
        // because its label has the same object name as the lines.
        QCOMPARE(texts(panel), (QStringList{u"how are we doing?"_qs, u"…"_qs}));
        QVERIFY(world.hub.chat().first().text != ChatPanel::greeting(u"Tevo"_qs)); // never stored
        shoot(panel, u"chat-typing"_qs);
        QTRY_VERIFY(!world.hub.thinking());
        // The question and its answer: the typing bubble has gone and the greeting has not come
        // back.
        QCOMPARE(texts(panel).size(), 2);
    }

    void blankTextSendsNothing()
    {
        ShellWorld world;
        ChatPanel panel(false, world.hub, world.store, world.crm(), world.tenant);
        auto* input = panel.findChild<QPlainTextEdit*>(QStringLiteral("chat-input"));
        auto* send = panel.findChild<QPushButton*>(QStringLiteral("chat-send"));
        QVERIFY(!send->isEnabled());
        input->setPlainText(u"   "_qs);
        // Spaces alone enable the button, so blankness is judged on sending: the field is emptied,
        // the chat stays empty, and the emptied field disables the button again.
        QVERIFY(send->isEnabled());
        send->click();
        QCOMPARE(input->toPlainText(), QString());
        QVERIFY(world.hub.chat().isEmpty());
        QVERIFY(!send->isEnabled());
    }

    void ownerLineKeepsCaptionAndLinkButNoRows()
    {
        ShellWorld world;
        // Makes March 5 the current day, so the caption checked below holds a time without a date.
        ManualClock clock(ManualClock::at(QDateTime(QDate(2026, 3, 5), QTime(18, 0), Qt::UTC)));
        ChatLine mine = line(u"You"_qs, u"calls please"_qs, at(5, 15, 45));
        mine.kind = u"call"_qs;
        mine.detail = u"calls"_qs;
        mine.link = u"page:Calls"_qs;
        ChatLine reply = line(u"Tevo"_qs, u"Here are the latest calls."_qs, at(5, 15, 46));
        reply.detail = u"calls"_qs;
        world.hub.setChat({mine, reply});
        ChatPanel panel(true, world.hub, world.store, world.crm(), world.tenant);
        panel.resize(340, 700);

        const QList<DetailBlock*> blocks = panel.findChildren<DetailBlock*>();
        // Both lines ask for the same rows, but the owner's line gets no block; the single one
        // belongs to the reply.
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks.first()->lineID(), reply.id);
        QCOMPARE(blocks.first()->kind(), u"calls"_qs);
        const QList<QLabel*> captions = panel.findChildren<QLabel*>(QStringLiteral("chat-caption"));
        // The reply has no kind and so no caption. The owner's line has one, and as a call it is
        // captioned with the assistant's name and "automatic" although its role is "You".
        QCOMPARE(captions.size(), 1);
        QCOMPARE(captions.first()->text(), u"Tevo · automatic · 3:45 PM"_qs);

        auto* link = panel.findChild<QAbstractButton*>(QStringLiteral("chat-link"));
        QVERIFY(link);
        QCOMPARE(link->text(), LiveHub::linkTitle(u"page:Calls"_qs));
        shoot(panel, u"chat-compact"_qs);
        link->click();
        // The click takes the part of the link after "page:" as the page to open.
        QCOMPARE(world.store.page(), u"Calls"_qs);
    }

    void dividersByCalendarDay()
    {
        ShellWorld world;
        ManualClock clock(ManualClock::at(QDateTime(QDate(2026, 3, 9), QTime(12, 0), Qt::UTC)));
        world.hub.setChat({line(u"Tevo"_qs, u"one"_qs, at(5, 9)), line(u"You"_qs, u"two"_qs, at(5, 23, 59)),
                           line(u"Tevo"_qs, u"three"_qs, at(6, 0, 1))});
        ChatPanel panel(false, world.hub, world.store, world.crm(), world.tenant);
        panel.resize(700, 600);
        QStringList days;
        for (const DayDivider* divider : panel.findChildren<DayDivider*>())
            days.append(divider->findChild<QLabel*>()->text());
        // Three lines give two dividers: "two" at 23:59 still belongs to Thursday, and "three",
        // two minutes later, opens Friday.
        QCOMPARE(days, (QStringList{u"Thursday, Mar 5"_qs, u"Friday, Mar 6"_qs}));
        shoot(panel, u"chat-days"_qs);

        // A line appended keeps the rows already drawn.
        const QLabel* first = panel.findChildren<QLabel*>(QStringLiteral("chat-text")).first();
        LiveHub::Chat chat = world.hub.chat();
        chat.append(line(u"Tevo"_qs, u"four"_qs, at(6, 8)));
        world.hub.setChat(chat);
        // Compares the widgets' addresses, not their texts: a panel that rebuilt its list would
        // show the same words in a new label and fail here.
        QCOMPARE(panel.findChildren<QLabel*>(QStringLiteral("chat-text")).first(), first);
        QCOMPARE(texts(panel), (QStringList{u"one"_qs, u"two"_qs, u"three"_qs, u"four"_qs}));
        // "four" falls on March 6 like the line before it, so it brings no divider.
        QCOMPARE(panel.findChildren<DayDivider*>().size(), 2);

        // Dropping the oldest line gives the new first line its own separator.
        chat.removeFirst();
        chat.removeFirst();
        world.hub.setChat(chat);
        QCOMPARE(texts(panel), (QStringList{u"three"_qs, u"four"_qs}));
        // Both lines of March 5 are gone and their divider with them; what remains is the one
        // above "three".
        QCOMPARE(panel.findChildren<DayDivider*>().size(), 1);
    }

    // A line that arrives while the chat is on screen comes up fading and ends whole in place.
    void arrivingLineFadesInAndEndsInPlace()
    {
        ShellWorld world;
        LiveHub::Chat chat{line(u"Tevo"_qs, u"one"_qs, at(5, 9))};
        // Set before the panel exists, so this line is part of the first drawing and must not
        // fade; the zero count below checks that.
        world.hub.setChat(chat);
        ChatPanel panel(false, world.hub, world.store, world.crm(), world.tenant);
        panel.resize(600, 500);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const auto faded = [&] {
            int count = 0;
            // The fade's effect sits on the widget two levels above the bubble, not on the bubble
            // itself. The comparison adds 1 for each bubble whose holder has an effect.
            for (auto* bubble : panel.findChildren<QWidget*>(u"chat-bubble"_qs))
                count += bubble->parentWidget()->parentWidget()->graphicsEffect() != nullptr;
            return count;
        };
        QCOMPARE(faded(), 0);
        chat.append(line(u"Tevo"_qs, u"two"_qs, at(5, 10)));
        world.hub.setChat(chat);
        // Read in the same turn as setChat(), before the event loop can advance the fade. The wait
        // after it passes once the effect has been taken off again, not merely when the line looks
        // opaque.
        QCOMPARE(faded(), 1);
        QTRY_COMPARE(faded(), 0);
        QCOMPARE(texts(panel), (QStringList{u"one"_qs, u"two"_qs}));
    }

    // Lines that leave the chat, the greeting and the typing bubble fade out where they stood, as
    // pictures that go on their own; a line kept does not.
    void leavingLinesFadeOut()
    {
        ShellWorld world;
        ChatPanel panel(false, world.hub, world.store, world.crm(), world.tenant);
        panel.resize(600, 500);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // A leaving widget is replaced by a Picture child of the panel, so counting those counts
        // the fades still running.
        const auto fading = [&] { return panel.findChildren<Picture*>().size(); };
        const LiveHub::Chat chat{line(u"Tevo"_qs, u"one"_qs, at(5, 9)), line(u"Tevo"_qs, u"two"_qs, at(5, 10))};
        world.hub.setChat(chat);
        QCOMPARE(fading(), 1); // the greeting
        QTRY_COMPARE(fading(), 0);
        world.hub.setChat({chat.back()});
        // Exactly one picture, for "one". The line "two" is in both chats and must stay a live
        // row, which the text check confirms.
        QCOMPARE(fading(), 1);
        QCOMPARE(texts(panel), QStringList{u"two"_qs});
        QTRY_COMPARE(fading(), 0);

        world.hub.setChat({});
        // Empties and refills the chat in one turn to return to a single line. How many pictures
        // that makes is left open; the wait just clears them before the typing bubble is tested.
        world.hub.setChat({chat.back()});
        QTRY_COMPARE(fading(), 0);
        panel.findChild<QPlainTextEdit*>(QStringLiteral("chat-input"))->setPlainText(u"how are we doing?"_qs);
        QTest::keyClick(panel.findChild<QPlainTextEdit*>(QStringLiteral("chat-input")), Qt::Key_Return);
        QVERIFY(world.hub.thinking());
        QTRY_VERIFY(!world.hub.thinking());
        // The wait above polls at intervals, so this looks a little after thinking ended; the
        // bubble's fade has to last that long to be seen.
        QVERIFY(fading() >= 1); // the typing bubble
        QTRY_COMPARE(fading(), 0);
    }

    // The first lines come in a turn that draws them: the greeting's picture for its fade was made
    // before, in a turn of its own, and looks as the greeting drawn then.
    void greetingsFadeIsDrawnAhead()
    {
        ShellWorld world;
        ChatPanel panel(false, world.hub, world.store, world.crm(), world.tenant);
        panel.resize(600, 500);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        auto* greeting = panel.findChild<QWidget*>(u"chat-greeting"_qs);
        QVERIFY(greeting);
        // Gives the panel turns of the event loop in which to make its picture of the greeting
        // ahead of time.
        QTest::qWait(20);
        // Grabbing paints the greeting too, so it is done before the filter is installed;
        // otherwise this paint would be counted.
        const QImage drawn = greeting->grab().toImage();
        struct Paints : QObject {
            int count = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                count += event->type() == QEvent::Paint;
                return false;
            }
        } paints;
        greeting->installEventFilter(&paints);
        world.hub.setChat({line(u"Tevo"_qs, u"one"_qs, at(5, 9))});
        // No paint reached the greeting during setChat(), so the picture that now fades was not
        // drawn in this turn. The image comparison below then shows that it matches the greeting
        // pixel for pixel.
        QCOMPARE(paints.count, 0);
        greeting->removeEventFilter(&paints);
        const QList<Picture*> fading = panel.findChildren<Picture*>();
        QCOMPARE(fading.size(), 1);
        QCOMPARE(fading.first()->grab().toImage(), drawn);
    }

    void longChatDrawsItsEndFirst()
    {
        ShellWorld world;
        LiveHub::Chat chat;
        for (int i = 0; i < 120; ++i)
            chat.append(line(u"Tevo"_qs, QString::number(i), at(5, 9).advanced(i * 60.0)));
        world.hub.setChat(chat);
        ChatPanel panel(false, world.hub, world.store, world.crm(), world.tenant);
        panel.resize(600, 500);
        QStringList shown = texts(panel);
        // Of 120 lines the last 40 are drawn, numbers 80 to 119.
        QCOMPARE(shown.size(), 40);
        QCOMPARE(shown.first(), u"80"_qs);
        QCOMPARE(shown.last(), u"119"_qs);
        QCOMPARE(panel.findChildren<DayDivider*>().size(), 0); // the day began above

        auto* lines = panel.findChild<QScrollArea*>(QStringLiteral("chat-lines"));
        QTRY_VERIFY(lines->verticalScrollBar()->value() > 0);
        // Reaching the top draws earlier lines in batches of 40 and keeps the same lines in view; how
        // many batches one scroll brings depends on when the rows are placed, so only the order is fixed.
        const QList<QLabel*> drawn = panel.findChildren<QLabel*>(QStringLiteral("chat-text"));
        // Holds on to the label itself, since its place among the children may change as earlier
        // lines are added. Its height in the viewport then tells whether the view has jumped.
        const QLabel* formerFirst = *std::ranges::find(drawn, u"80"_qs, &QLabel::text);
        const auto onScreen = [&] { return formerFirst->mapTo(lines->viewport(), QPoint()).y(); };
        lines->verticalScrollBar()->setValue(0);
        // Taken right after the scroll, before texts() runs the event loop and the added rows take
        // their height.
        const int atTop = onScreen();
        shown = texts(panel);
        QVERIFY(shown.size() == 80 || shown.size() == 120);
        // With 80 lines shown the first is number 40, with 120 it is number 0: whole batches come,
        // joined to the lines below without a gap.
        QCOMPARE(shown.first(), QString::number(120 - shown.size()));
        QCOMPARE(shown.last(), u"119"_qs);
        if (shown.size() < 120) {
            // Still looking at the same lines, also once every row has its height.
            QTRY_VERIFY(lines->verticalScrollBar()->value() > 0);
            // Rows may still gain height after the bar has left the top; the position is compared
            // once that has had time to happen.
            QTest::qWait(50);
            QCOMPARE(onScreen(), atTop);
        }
        // At most two batches are missing, so three scrolls are enough; the bound keeps a panel
        // that loads nothing from looping forever.
        for (int scroll = 0; scroll < 3 && texts(panel).size() < 120; ++scroll) {
            lines->verticalScrollBar()->setValue(0);
            QTest::qWait(20);
        }
        QTRY_COMPARE(texts(panel).size(), 120);
        QCOMPARE(panel.findChildren<DayDivider*>().size(), 1);
    }

    // Where the owner scrolls the list stays theirs until a line arrives.
    void ownersScrollStays()
    {
        ShellWorld world;
        LiveHub::Chat chat;
        // Thirty lines are fewer than one batch of 40, so nothing is left to load and no earlier
        // rows can shift the scroll position.
        for (int i = 0; i < 30; ++i)
            chat.append(line(u"Tevo"_qs, QString::number(i), at(5, 9).advanced(i * 60.0)));
        world.hub.setChat(chat);
        ChatPanel panel(false, world.hub, world.store, world.crm(), world.tenant);
        panel.resize(600, 500);
        panel.show();
        QScrollBar* bar = panel.findChild<QScrollArea*>(QStringLiteral("chat-lines"))->verticalScrollBar();
        // Before the rows are laid out both values are 0 and would count as the end, so a maximum
        // above 0 is required as well.
        QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
        const int middle = bar->maximum() / 2;
        bar->setValue(middle);
        // Long enough for a late scroll to the end to show itself, if one were still pending.
        QTest::qWait(400);
        QCOMPARE(bar->value(), middle);

        chat.append(line(u"Tevo"_qs, u"new"_qs, at(5, 10)));
        world.hub.setChat(chat);
        QTRY_VERIFY(bar->value() == bar->maximum());
    }

    void everyLineFitsTheDrawer_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("link");
        const QString none;
        QTest::newRow("owner's unbroken word") << u"You"_qs << unbroken << none << none << none;
        QTest::newRow("answer with an unbroken word") << u"Tevo"_qs << u"Here: "_qs + unbroken << none << none << none;
        QTest::newRow("mirrored Telegram line")
            << u"Alexandra Konstantinopoulou-Fitzgerald (Front desk)"_qs << unbroken << u"telegram"_qs << none << none;
        QTest::newRow("answer with rows and a link") << u"Tevo"_qs << u"You have 1 upcoming booking."_qs << none
                                                     << u"bookings-upcoming"_qs << u"page:Possible Customers"_qs;
        QTest::newRow("owner's line with caption and link")
            << u"You"_qs << unbroken << u"call"_qs << none << u"page:Products & Services"_qs;
    }

    // The side chat is 340 wide: whatever a line holds wraps or gives way inside it, and the list never
    // scrolls sideways.
    void everyLineFitsTheDrawer()
    {
        QFETCH(QString, role);
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QFETCH(QString, detail);
        QFETCH(QString, link);
        ShellWorld world;
        // Has to be in place before signIn(), whose first refresh fetches the bookings.
        world.mock.server.setOverride("GET", QStringLiteral("/api/v1/client/bookings"), longBooking());
        world.signIn();
        // Without a booking read from the answer, the case with rows would have no long name or
        // service to fit.
        QCOMPARE(world.crm().refresher().snapshot().bookings.size(), 1);
        ChatLine made = line(role, text, Instant::now());
        // An empty cell of the table leaves the field unset instead of setting it to an empty
        // text; the same goes for detail and link.
        if (!kind.isEmpty())
            made.kind = kind;
        if (!detail.isEmpty())
            made.detail = detail;
        if (!link.isEmpty())
            made.link = link;
        world.hub.setChat({line(u"Tevo"_qs, u"Good morning."_qs, Instant::now()), made});
        // Expanded before the panel is built, so the rows are there when the fit is measured.
        world.hub.setExpanded({made.id});
        ChatPanel panel(true, world.hub, world.store, world.crm(), world.tenant);
        panel.resize(340, 700);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTest::qWait(50); // lets the layouts place the rows
        auto* lines = panel.findChild<QScrollArea*>(QStringLiteral("chat-lines"));
        shoot(panel, u"chat-narrow"_qs);
        QCOMPARE(overflow(*lines), QString());
        QCOMPARE(lines->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(lines->widget()->x(), 0);
        // The fit check passes just as well when no rows are drawn, so the case that asks for rows
        // must also show one.
        if (!detail.isEmpty())
            QVERIFY(panel.findChild<QWidget*>(u"detail-row"_qs)->isVisibleTo(&panel));
    }

    // Loading a long history at once (a sign-in) and an answer whose rows are laid out after it arrives:
    // the list ends at the newest line either way, and stays there.
    void newestLineInViewOnceLaidOut()
    {
        ShellWorld world;
        world.mock.server.setOverride("GET", QStringLiteral("/api/v1/client/bookings"), longBooking());
        world.signIn();
        ChatPanel panel(false, world.hub, world.store, world.crm(), world.tenant);
        panel.resize(600, 500);
        panel.show();
        QTest::qWait(300); // past the first showing's own scrolls

        LiveHub::Chat chat;
        for (int i = 0; i < 60; ++i)
            chat.append(line(u"Sam"_qs, u"Telegram line "_qs + QString::number(i), at(4, 9).advanced(i * 60.0)));
        // Here the panel is already on screen when the history arrives, unlike in
        // longChatDrawsItsEndFirst().
        world.hub.setChat(chat);
        auto* lines = panel.findChild<QScrollArea*>(QStringLiteral("chat-lines"));
        QScrollBar* bar = lines->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
        QTest::qWait(300);
        // Rows that grow after the first scroll raise the maximum and would leave the bar behind,
        // so the end is checked a second time after a pause.
        QCOMPARE(bar->value(), bar->maximum());
        // 60 lines less the 40 drawn at first start at number 20. Had the list touched its top on
        // the way, an earlier batch would have come and the first would be number 0.
        QCOMPARE(texts(panel).first(), u"Telegram line 20"_qs); // no earlier lines were asked for

        ChatLine answer = line(u"Tevo"_qs, u"You have 1 upcoming booking."_qs, Instant::now());
        answer.detail = u"bookings-upcoming"_qs;
        answer.link = u"page:Calendar"_qs;
        // Set before the line is added, so that it arrives already expanded and its rows grow
        // while the list is scrolling to it.
        world.hub.setExpanded({answer.id});
        chat.append(answer);
        world.hub.setChat(chat);
        QTRY_VERIFY(bar->value() == bar->maximum());
        QTest::qWait(300);
        QCOMPARE(bar->value(), bar->maximum());
        auto* link = panel.findChild<QWidget*>(QStringLiteral("chat-link"));
        QVERIFY(link);
        // The bar at its maximum does not prove that the answer can be seen whole, so the link's
        // rectangle is brought into viewport coordinates and must lie entirely inside.
        const QRect shown = QRect(link->mapTo(lines->viewport(), QPoint()), link->size());
        QVERIFY2(lines->viewport()->rect().contains(shown), qPrintable(QStringLiteral("link at %1").arg(shown.y())));
    }

    void lineTextSelectsAndCopiesAsGiven()
    {
        ShellWorld world;
        world.hub.setChat({line(u"Tevo"_qs, u"first line\n"_qs + unbroken, Instant::now())});
        ChatPanel panel(true, world.hub, world.store, world.crm(), world.tenant);
        panel.resize(340, 700);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        WrappedLabel* text = nullptr;
        for (auto* label : panel.findChildren<WrappedLabel*>(QStringLiteral("chat-text")))
            if (label->text().startsWith(u"first line"))
                text = label;
        QVERIFY(text);
        // The click gives the label the keyboard focus that the select and copy keys need.
        QTest::mouseClick(text, Qt::LeftButton);
        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(text->selectedText(), text->text());
        QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
        // The long word is broken over several rows at this width, yet the copy must hold the text
        // as given: its own line break and none added by the wrapping.
        QCOMPARE(QGuiApplication::clipboard()->text(), u"first line\n"_qs + unbroken);
        // Five pixels in and half a line down lies on the first word of the first row, and the
        // double click selects that word alone.
        QTest::mouseDClick(text, Qt::LeftButton, {}, QPoint(5, text->fontMetrics().height() / 2));
        QCOMPARE(text->selectedText(), u"first"_qs);
    }

    void outsideTextIsNeverMarkup()
    {
        ShellWorld world;
        // Tags in both the text and the sender's name, since the two are shown by different
        // labels: the line itself and its caption.
        const QString hostile = u"<b>x</b><img src=\"a.png\">"_qs;
        ChatLine mirrored = line(u"<i>Sam</i>"_qs, hostile, Instant::now());
        mirrored.kind = u"telegram"_qs;
        world.hub.setChat({mirrored});
        ChatPanel panel(false, world.hub, world.store, world.crm(), world.tenant);
        for (const QLabel* label : panel.findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            // Qt's default format guesses from the content and would render such a text as rich
            // text, so plain text must be set on each label that has something to show.
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QVERIFY(!label->openExternalLinks());
            QVERIFY(!(label->textInteractionFlags() & Qt::LinksAccessibleByMouse));
        }
        // The tags appear letter for letter, neither interpreted nor escaped; the caption below is
        // held to the same for the name.
        QCOMPARE(texts(panel), QStringList{hostile});
        QVERIFY(panel.findChild<QLabel*>(QStringLiteral("chat-caption"))->text().startsWith(u"<i>Sam</i> · "_qs));
    }
};

QUORVANE_TEST_MAIN(TestChatPanel)
#include "account/Refresher.h"
#include "tst_chatpanel.moc"

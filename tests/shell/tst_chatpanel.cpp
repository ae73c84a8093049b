#include "ShellWorld.h"

#include "kit/DayDivider.h"
#include "pages/inline/DetailBlock.h"
#include "shell/ChatPanel.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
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
    panel.show();
    QTest::qWait(1); // lets the layouts place the rows
    QList<const QLabel*> shown;
    for (const QLabel* label : panel.findChildren<QLabel*>(QStringLiteral("chat-text")))
        if (label->isVisibleTo(&panel))
            shown.append(label);
    std::ranges::stable_sort(shown, {}, [&](const QLabel* label) { return label->mapTo(&panel, QPoint()).y(); });
    QStringList result;
    for (const QLabel* label : shown)
        result.append(label->text());
    return result;
}

} // namespace

class TestChatPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rules()
    {
        QCOMPARE(ChatPanel::placeholder(u"Miso"_qs), u"Ask Miso…   ( / )"_qs);
        QVERIFY(ChatPanel::startsDay(std::nullopt, at(5, 9)));
        QVERIFY(!ChatPanel::startsDay(at(5, 0, 1), at(5, 23, 59)));
        QVERIFY(ChatPanel::startsDay(at(5, 23, 59), at(6, 0, 1)));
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
        QCOMPARE(texts(panel), (QStringList{u"how are we doing?"_qs, u"…"_qs}));
        QVERIFY(world.hub.chat().first().text != ChatPanel::greeting(u"Tevo"_qs)); // never stored
        shoot(panel, u"chat-typing"_qs);
        QTRY_VERIFY(!world.hub.thinking());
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
        QVERIFY(send->isEnabled());
        send->click();
        QCOMPARE(input->toPlainText(), QString());
        QVERIFY(world.hub.chat().isEmpty());
        QVERIFY(!send->isEnabled());
    }

    void ownerLineKeepsCaptionAndLinkButNoRows()
    {
        ShellWorld world;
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
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks.first()->lineID(), reply.id);
        QCOMPARE(blocks.first()->kind(), u"calls"_qs);
        const QList<QLabel*> captions = panel.findChildren<QLabel*>(QStringLiteral("chat-caption"));
        QCOMPARE(captions.size(), 1);
        QCOMPARE(captions.first()->text(), u"Tevo · automatic · 3:45 PM"_qs);

        auto* link = panel.findChild<QPushButton*>(QStringLiteral("chat-link"));
        QVERIFY(link);
        QCOMPARE(link->text(), LiveHub::linkTitle(u"page:Calls"_qs));
        shoot(panel, u"chat-compact"_qs);
        link->click();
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
        QCOMPARE(days, (QStringList{u"Thursday, Mar 5"_qs, u"Friday, Mar 6"_qs}));
        shoot(panel, u"chat-days"_qs);

        // A line appended keeps the rows already drawn.
        const QLabel* first = panel.findChildren<QLabel*>(QStringLiteral("chat-text")).first();
        LiveHub::Chat chat = world.hub.chat();
        chat.append(line(u"Tevo"_qs, u"four"_qs, at(6, 8)));
        world.hub.setChat(chat);
        QCOMPARE(panel.findChildren<QLabel*>(QStringLiteral("chat-text")).first(), first);
        QCOMPARE(texts(panel), (QStringList{u"one"_qs, u"two"_qs, u"three"_qs, u"four"_qs}));
        QCOMPARE(panel.findChildren<DayDivider*>().size(), 2);

        // Dropping the oldest line gives the new first line its own separator.
        chat.removeFirst();
        chat.removeFirst();
        world.hub.setChat(chat);
        QCOMPARE(texts(panel), (QStringList{u"three"_qs, u"four"_qs}));
        QCOMPARE(panel.findChildren<DayDivider*>().size(), 1);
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
        QCOMPARE(shown.size(), 40);
        QCOMPARE(shown.first(), u"80"_qs);
        QCOMPARE(shown.last(), u"119"_qs);
        QCOMPARE(panel.findChildren<DayDivider*>().size(), 0); // the day began above

        auto* lines = panel.findChild<QScrollArea*>(QStringLiteral("chat-lines"));
        QTRY_VERIFY(lines->verticalScrollBar()->value() > 0);
        // Reaching the top draws earlier lines in batches of 40 and keeps the same lines in view; how
        // many batches one scroll brings depends on when the rows are placed, so only the order is fixed.
        lines->verticalScrollBar()->setValue(0);
        shown = texts(panel);
        QVERIFY(shown.size() == 80 || shown.size() == 120);
        QCOMPARE(shown.first(), QString::number(120 - shown.size()));
        QCOMPARE(shown.last(), u"119"_qs);
        if (shown.size() < 120)
            QTRY_VERIFY(lines->verticalScrollBar()->value() > 0); // still looking at the same lines
        for (int scroll = 0; scroll < 3 && texts(panel).size() < 120; ++scroll) {
            lines->verticalScrollBar()->setValue(0);
            QTest::qWait(20);
        }
        QTRY_COMPARE(texts(panel).size(), 120);
        QCOMPARE(panel.findChildren<DayDivider*>().size(), 1);
    }

    void outsideTextIsNeverMarkup()
    {
        ShellWorld world;
        const QString hostile = u"<b>x</b><img src=\"a.png\">"_qs;
        ChatLine mirrored = line(u"<i>Sam</i>"_qs, hostile, Instant::now());
        mirrored.kind = u"telegram"_qs;
        world.hub.setChat({mirrored});
        ChatPanel panel(false, world.hub, world.store, world.crm(), world.tenant);
        for (const QLabel* label : panel.findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QVERIFY(!label->openExternalLinks());
            QVERIFY(!(label->textInteractionFlags() & Qt::LinksAccessibleByMouse));
        }
        QCOMPARE(texts(panel), QStringList{hostile});
        QVERIFY(panel.findChild<QLabel*>(QStringLiteral("chat-caption"))->text().startsWith(u"<i>Sam</i> · "_qs));
    }

    void focusTickerFocusesTheInput()
    {
        ShellWorld world;
        QWidget window;
        auto* panel = new ChatPanel(true, world.hub, world.store, world.crm(), world.tenant, &window);
        auto* other = new QPlainTextEdit(&window);
        other->move(0, 700);
        window.resize(340, 800);
        panel->resize(340, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        auto* input = panel->findChild<QPlainTextEdit*>(QStringLiteral("chat-input"));
        QVERIFY(!input->hasFocus());
        world.hub.setFocusChat(world.hub.focusChat() + 1);
        QTRY_VERIFY(input->hasFocus());
    }
};

QUORVANE_TEST_MAIN(TestChatPanel)
#include "tst_chatpanel.moc"

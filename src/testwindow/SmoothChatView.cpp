/*
 * Shows the assistant's chat and passes questions to it. A typed question or a chip goes through
 * send to the assistant, whose signals bring back new messages, the thinking state and the reply
 * as it is revealed. Messages become bubbles in m_list, with one pending label under them for the
 * running reply. m_first and m_shown bound the messages that have bubbles, and m_fromEnd keeps the
 * scroll place across layout changes. The constructor must make the widgets that showMessages and
 * showThinking touch before it first calls them.
 */
#include "testwindow/SmoothChatView.h"

#include "core/workspace/Store.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "kit/RoundedBox.h"
#include "kit/TevoCat.h"
#include "platform/Font.h"
#include "platform/ReduceMotion.h"
#include "testwindow/SmoothAssistant.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvane {

namespace {

const QColor youTint = kit::hairline;
const QColor tevoTint = kit::faded(kit::blue, 0.14);

// One chat bubble: the role over the text, full width.
QWidget* bubble(const QString& role, const QString& text, const QColor& fill, QWidget* parent)
{
    // showMessages finds the bubbles it has to clear by this name, so the two must change
    // together.
    auto* box = new RoundedBox({fill, 14}, parent);
    box->setObjectName(QStringLiteral("chat-bubble"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(14, 10, 14, 12);
    column->setSpacing(5);
    if (!role.isEmpty())
        column->addWidget(kit::label(role, appFont(12, QFont::Bold), kit::blue, box));
    QLabel* body = kit::label(text, appFont(15), kit::ink, box);
    body->setObjectName(QStringLiteral("chat-text"));
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(body);
    // Both tests are exact: a Tevo text starting "Draft only:" gets the disabled button, one
    // starting "draft only:" does not.
    if (role == u"Tevo" && text.startsWith(u"Draft only:")) {
        auto* confirm = new QPushButton(QStringLiteral("Confirm and send · unavailable"), box);
        confirm->setObjectName(QStringLiteral("chat-confirm"));
        confirm->setEnabled(false);
        column->addWidget(confirm, 0, Qt::AlignLeft);
    }
    return box;
}

// The message list asks for the most room its form allows and gives it back only where the window
// lacks it: a list at its least shows hardly more than one message.
class MessageScroll final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override { return {QScrollArea::sizeHint().width(), maximumHeight()}; }
};

} // namespace

QStringList SmoothChatView::defaultChips()
{
    return {QStringLiteral("Show today's bookings"), QStringLiteral("Who is due for an oil change?"),
            QStringLiteral("Draft a reminder"), QStringLiteral("Add a service"), QStringLiteral("Open Calls")};
}

SmoothChatView::SmoothChatView(SmoothAssistant& assistant, CRM& crm, Store& store, bool compact, QWidget* parent)
    : RoundedBox({kit::surface, 20, kit::hairline}, parent)
    , m_assistant(assistant)
    , m_crm(crm)
    , m_store(store)
{
    setObjectName(compact ? QStringLiteral("chat-dock") : QStringLiteral("chat-full"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    m_cat = new TevoCat(QStringLiteral("Ready"), this);
    m_cat->setObjectName(QStringLiteral("chat-cat"));
    m_cat->setFixedSize(compact ? QSize(48, 54) : QSize(88, 98));
    // The cat breathes slowly from when the chat first shows.
    m_cat->setSwelling(true);
    header->addWidget(m_cat);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addStretch(1);
    titles->addWidget(
        kit::label(QStringLiteral("Here with you."), appFont(compact ? 20 : 24, QFont::Bold), kit::ink, this));
    m_subtitle = kit::label(QString(), appFont(14), kit::color(Tint::Secondary), this);
    m_subtitle->setObjectName(QStringLiteral("chat-subtitle"));
    titles->addWidget(m_subtitle);
    titles->addStretch(1);
    header->addLayout(titles, 1);
    if (compact) {
        auto* close = new QPushButton(QStringLiteral("Close · Esc"), this);
        close->setObjectName(QStringLiteral("chat-close"));
        connect(close, &QPushButton::clicked, this, [this] { m_assistant.setDock(false); });
        header->addWidget(close, 0, Qt::AlignTop);
    }
    column->addLayout(header);

    m_scroll = new MessageScroll(this);
    m_scroll->setObjectName(QStringLiteral("chat-messages"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setMinimumHeight(compact ? 120 : 240);
    m_scroll->setMaximumHeight(compact ? 220 : 430);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget(m_scroll);
    body->setAutoFillBackground(false);
    m_list = new QVBoxLayout(body);
    m_list->setContentsMargins(0, 0, 6, 0);
    m_list->setSpacing(14);
    m_greeting = bubble(QString(), QStringLiteral("Hi, I’m Tevo. What can I help you with today?"),
                        kit::faded(kit::blue, 0.2), body);
    m_greeting->setObjectName(QStringLiteral("chat-greeting"));
    m_list->addWidget(m_greeting);
    // The pending line and the stretch after it stay the last two items of the list; showMessages
    // counts back over them to place a new bubble.
    m_pending = kit::label(QString(), appFont(15), kit::ink, body);
    m_pending->setObjectName(QStringLiteral("chat-pending"));
    m_pending->setAccessibleName(QStringLiteral("Tevo is responding"));
    m_pending->setWordWrap(true);
    m_list->addWidget(m_pending);
    m_list->addStretch(1); // the end of the list; the view keeps it in sight
    m_scroll->setWidget(body);
    // The range grows when a bubble or a revealed word is added at the end, or older bubbles above:
    // the list stays where it was seen from its end.
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Standing 100 above the end with a maximum of 500 means value 400; when the maximum grows to
    // 800, the value becomes 700. followScroll is also called directly, since setValue emits
    // nothing when the value stays the same.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        bar->setValue(maximum - m_fromEnd);
        followScroll();
    });
    // Runs for the reader's scrolling and for setValue alike, so m_fromEnd follows both: a maximum
    // of 500 and a value of 380 give 120.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        m_fromEnd = bar->maximum() - value;
        followScroll();
    });
    column->addWidget(m_scroll, 1);

    if (!compact) {
        auto* chipScroll = new QScrollArea(this);
        chipScroll->setObjectName(QStringLiteral("chat-chips"));
        chipScroll->setFrameShape(QFrame::NoFrame);
        chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        chipScroll->setWidgetResizable(true);
        chipScroll->viewport()->setAutoFillBackground(false);
        auto* chips = new QWidget(chipScroll);
        chips->setAutoFillBackground(false);
        auto* chipRow = new QHBoxLayout(chips);
        chipRow->setContentsMargins(0, 0, 0, 0);
        chipRow->setSpacing(8);
        for (const QString& chip : defaultChips()) {
            auto* button = new QPushButton(chip, chips);
            button->setObjectName(QStringLiteral("chip"));
            // The chip is captured by copy, because the list the loop runs over is gone once the
            // loop ends.
            connect(button, &QPushButton::clicked, this, [this, chip] { send(chip); });
            chipRow->addWidget(button);
        }
        chipRow->addStretch(1);
        chipScroll->setWidget(chips);
        chipScroll->setFixedHeight(chips->sizeHint().height());
        column->addWidget(chipScroll);
    }

    auto* inputRow = new QHBoxLayout;
    inputRow->setSpacing(10);
    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("chat-input"));
    m_input->setPlaceholderText(QStringLiteral("Ask Tevo…  /"));
    inputRow->addWidget(m_input, 1);
    m_send = new QPushButton(QStringLiteral("Send"), this);
    m_send->setObjectName(QStringLiteral("chat-send"));
    kit::makeProminent(m_send);
    inputRow->addWidget(m_send);
    column->addLayout(inputRow);
    connect(m_input, &QLineEdit::returnPressed, this, [this] { send(m_input->text()); });
    connect(m_send, &QPushButton::clicked, this, [this] { send(m_input->text()); });
    connect(m_input, &QLineEdit::textChanged, this, &SmoothChatView::showSendState);

    column->addWidget(kit::label(QStringLiteral("Local answers · drafts only · calls and texts disabled"), appFont(12),
                                 kit::color(Tint::Secondary), this));

    connect(&assistant, &SmoothAssistant::messagesChanged, this, &SmoothChatView::showMessages);
    connect(&assistant, &SmoothAssistant::thinkingChanged, this, &SmoothChatView::showThinking);
    connect(&assistant, &SmoothAssistant::revealChanged, this, &SmoothChatView::showThinking);
    // The signals report only later changes, so what the assistant already holds is drawn here.
    showMessages();
    showThinking();
}

void SmoothChatView::send(const QString& text)
{
    // The reduced motion setting is read for each question, so a change of it counts from the next
    // one.
    m_assistant.ask(text, m_crm, &m_store, ReduceMotion::instance().enabled());
    m_input->clear();
}

// Adds only the messages past m_shown, unless the chat was replaced. The size test comes first
// because it keeps at() in range: with 5 shown, a new list of 2 is caught by its size, and one of
// 8 by a different id at index 4.
void SmoothChatView::showMessages()
{
    const auto& messages = m_assistant.messages();
    // Messages are only ever appended, until an identity change replaces the whole chat.
    if (m_shown > messages.size() || (m_shown > 0 && messages.at(m_shown - 1).id != m_lastShown)) {
        // Deleted at once, the old bubbles also leave the layout, so the insert position below is
        // counted without them.
        for (QWidget* old :
             m_list->parentWidget()->findChildren<QWidget*>(QStringLiteral("chat-bubble"), Qt::FindDirectChildrenOnly))
            if (old != m_greeting)
                delete old;
        m_first = m_shown = 0;
    }
    // A first or fresh build starts at most 12 from the end: of 30 messages both bounds become 18,
    // the loop makes bubbles 18 to 29, and the older ones wait for followScroll. With 5 messages
    // both become 0.
    if (m_shown == 0)
        m_first = m_shown = std::max<qsizetype>(0, messages.size() - batchBubbles);
    // Before the pending line and the end.
    for (; m_shown < messages.size(); ++m_shown)
        addBubble(messages.at(m_shown), m_list->count() - 2);
    // With m_shown at 0 the id is not compared, so an empty chat need not reset it.
    if (m_shown > 0)
        m_lastShown = messages.at(m_shown - 1).id;
    m_greeting->setVisible(messages.isEmpty());
    showEnd();
}

void SmoothChatView::followScroll()
{
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    // Stops when the oldest message has its bubble or the list is off its top. Once a batch is
    // laid out, the rangeChanged handler restores the distance from the end, which moves the bar
    // off the top and ends the loading.
    if (m_first == 0 || bar->value() > bar->minimum())
        return;
    const auto& messages = m_assistant.messages();
    // With m_first at 18 this gives 6: messages 17 down to 6 are each inserted at 1, pushing the
    // newer ones down, so they end up in order. The next visit to the top gives 0.
    const qsizetype from = std::max<qsizetype>(0, m_first - batchBubbles);
    // Each above the ones already there, just below the hidden greeting.
    for (; m_first > from; --m_first)
        addBubble(messages.at(m_first - 1), 1);
}

void SmoothChatView::showEnd()
{
    // The bar's maximum may still date from before the new bubbles were laid out. With m_fromEnd
    // at 0, the rangeChanged handler goes to the real end once the layout catches up.
    m_fromEnd = 0;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void SmoothChatView::addBubble(const SmoothMessage& message, int at)
{
    QWidget* item = bubble(message.role, message.text, message.role == u"You" ? youTint : tevoTint,
                           m_list->parentWidget());
    m_list->insertWidget(at, item);
    // A widget made under a parent already on screen starts hidden, and a layout gives hidden
    // widgets no room.
    item->show();
}

void SmoothChatView::showThinking()
{
    // Called at each step of the reveal too, so the scroll to the end below keeps the growing
    // reply in view.
    const bool thinking = m_assistant.thinking();
    m_cat->setState(thinking ? QStringLiteral("Thinking") : QStringLiteral("Ready"));
    m_subtitle->setText(thinking ? QStringLiteral("Thinking on this computer…")
                                 : QStringLiteral("Ask about your day. I’ll use your loaded data."));
    const QString& reveal = m_assistant.reveal();
    // The waiting text stands in until the first words are revealed. Once thinking ends, the label
    // is hidden whatever the reveal holds.
    m_pending->setText(reveal.isEmpty() ? QStringLiteral("Tevo is thinking • • •") : reveal);
    m_pending->setVisible(thinking);
    showEnd();
    showSendState();
}

void SmoothChatView::showSendState()
{
    // Spaces alone count as empty. The text and the thinking state change independently, so edits
    // of the field and showThinking both lead here.
    m_send->setEnabled(!m_input->text().trimmed().isEmpty() && !m_assistant.thinking());
}

} // namespace quorvane

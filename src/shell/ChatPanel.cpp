/*
 * Draws the hub's chat as rows of bubbles and hands typed text, ready-made questions and link
 * clicks to the hub. Questions aren't drawn here as they are asked: the hub's signals call
 * syncLines and syncTyping, which bring the widgets in line with what the hub then holds. Rows are
 * matched to chat lines by id, so unchanged ones are reused and the rest are built by bubble.
 * Several methods share the scroll state: the list follows its end, glides towards it, or holds an
 * anchor row while earlier lines are added above. The panel's own moves go through steer, which
 * tells them apart from the owner's.
 */
#include "shell/ChatPanel.h"

#include "core/DateTexts.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Store.h"
#include "kit/CatPortrait.h"
#include "kit/ChatDecorations.h"
#include "kit/Colors.h"
#include "kit/DayDivider.h"
#include "kit/EdgeSlide.h"
#include "kit/KitStyle.h"
#include "kit/Motion.h"
#include "kit/PlainButton.h"
#include "kit/RoundedBox.h"
#include "kit/WrappedLabel.h"
#include "pages/inline/DetailBlock.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QAbstractTextDocumentLayout>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace quorvane {

namespace {

const QColor compactBackground = QColor::fromRgbF(0.062f, 0.068f, 0.08f);
constexpr qreal bubbleRadius = 14;

// Symbols drawn once per size and colour: a long chat repeats a handful of them.
QPixmap symbol(const QString& name, int size, const QColor& colour)
{
    static QHash<QString, QPixmap> drawn;
    const QString key = name + u'/' + QString::number(size) + u'/' + colour.name(QColor::HexArgb);
    auto found = drawn.constFind(key);
    if (found == drawn.cend())
        found = drawn.insert(key, IconRegistry::standard().pixmap(name, size, colour));
    return *found;
}

ChatLine madeNow(const QString& text)
{
    ChatLine line;
    line.role = QStringLiteral("Tevo");
    line.text = text;
    return line;
}

} // namespace

QString ChatPanel::greeting(const QString& name)
{
    return QStringLiteral("Hi, I'm ") + name
           + QStringLiteral(". Ask me about calls, bookings, new leads, customers due for service or prices — I "
                            "answer from your live Quorvane data.");
}

QString ChatPanel::placeholder(const QString& name)
{
    return QStringLiteral("Ask ") + name + QStringLiteral("…   ( / )");
}

// Both moments are turned into local time before their dates are compared, so local midnight
// decides and not the time between them: 23:50 and 00:10 are twenty minutes apart and give true,
// 09:00 and 18:00 of one day give false.
bool ChatPanel::startsDay(const std::optional<Instant>& previous, Instant date)
{
    return !previous || previous->toDateTime().toLocalTime().date() != date.toDateTime().toLocalTime().date();
}

QString ChatPanel::captionTime(Instant date, Instant now) { return DateTexts().timeOrDateTime(date, now); }

// Widgets are built from top to bottom, then the signals are connected, and the three sync calls
// at the end fill in the contents. The header exists in the compact form alone, so m_portrait,
// m_name and m_status stay null otherwise and are tested before use. The hub, the stores and the
// CRM are held by reference and must outlive the panel.
ChatPanel::ChatPanel(bool compact, LiveHub& hub, Store& store, CRM& crm, TenantStore& tenant, QWidget* parent)
    : QWidget(parent)
    , m_compact(compact)
    , m_hub(hub)
    , m_store(store)
    , m_crm(crm)
    , m_tenant(tenant)
{
    setObjectName(QStringLiteral("chat-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    if (m_compact) {
        auto* header = new QHBoxLayout;
        header->setContentsMargins(14, 14, 14, 14);
        header->setSpacing(10);
        m_portrait = new CatPortrait(34, m_hub.thinking(), this);
        header->addWidget(m_portrait);
        auto* names = new QVBoxLayout;
        names->setSpacing(1);
        m_name = kit::elidedLabel({}, appFont(14, QFont::Bold), kit::ink, this);
        m_name->setObjectName(QStringLiteral("chat-name"));
        m_status = kit::elidedLabel({}, appFont(11.5), kit::color(Tint::Secondary), this);
        m_status->setObjectName(QStringLiteral("chat-status"));
        for (QLabel* label : {m_name, m_status}) {
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            names->addWidget(label);
        }
        header->addLayout(names, 1);
        auto* hide = new QPushButton(this);
        hide->setObjectName(QStringLiteral("chat-hide"));
        hide->setFlat(true);
        hide->setFocusPolicy(Qt::NoFocus);
        hide->setCursor(Qt::PointingHandCursor);
        hide->setIcon(IconRegistry::standard().icon(QStringLiteral("sidebar.right"), 16, kit::color(Tint::Secondary)));
        hide->setToolTip(kit::tooltip(QStringLiteral("Hide chat (%1)")
                                          .arg(QKeySequence(Qt::CTRL | Qt::Key_J).toString(QKeySequence::NativeText))));
        connect(hide, &QPushButton::clicked, this, &ChatPanel::hideRequested);
        header->addWidget(hide);
        column->addLayout(header);
        column->addWidget(kit::rule(this));
    }

    m_scroller = new QScrollArea(this);
    m_scroller->setObjectName(QStringLiteral("chat-lines"));
    m_scroller->setWidgetResizable(true);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    // The list is as wide as the scroller, never wider: its rows wrap or elide, and it never scrolls sideways.
    content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_lines = new QVBoxLayout(content);
    m_lines->setContentsMargins(14, 14, 14, 14);
    m_lines->setSpacing(10);
    m_lines->addStretch(1); // keeps a short chat at the bottom, next to the input
    m_scroller->setWidget(content);
    m_scroller->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroller, 1);

    // One typing bubble serves all replies: it is shown and hidden, and its text is set through
    // m_typingText. It has to stay the last item of m_lines, because syncLines counts on that when
    // it places the rows before it.
    m_typingRow = bubble(madeNow({}), &m_typingText);
    m_typingRow->setObjectName(QStringLiteral("chat-typing"));
    m_lines->addWidget(m_typingRow);

    auto* chipScroller = new QScrollArea(this);
    chipScroller->setObjectName(QStringLiteral("chat-chips"));
    chipScroller->setFrameShape(QFrame::NoFrame);
    chipScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroller->viewport()->setAutoFillBackground(false);
    auto* chipRow = new QWidget;
    auto* chipLayout = new QHBoxLayout(chipRow);
    chipLayout->setContentsMargins(14, 8, 14, 8);
    chipLayout->setSpacing(6);
    for (const QString& chip : chips) {
        auto* button = new QPushButton(kit::buttonText(chip), chipRow);
        button->setObjectName(QStringLiteral("chat-chip"));
        button->setFont(appFont(11.5));
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this, chip] { m_hub.ask(chip, m_crm, m_store, m_tenant); });
        chipLayout->addWidget(button);
    }
    chipScroller->setWidget(chipRow);
    chipScroller->setFixedHeight(chipRow->sizeHint().height());
    column->addWidget(chipScroller);

    m_inputFrame = new RoundedBox({QColor(255, 255, 255, 13), 12, kit::hairline}, this);
    auto* inputRow = new QHBoxLayout(m_inputFrame);
    inputRow->setContentsMargins(12, 12, 12, 12);
    inputRow->setSpacing(8);
    m_input = new QPlainTextEdit(m_inputFrame);
    m_input->setObjectName(QStringLiteral("chat-input"));
    m_input->setFont(appFont(13.5));
    m_input->setFrameShape(QFrame::NoFrame);
    m_input->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_input->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_input->setTabChangesFocus(true);
    m_input->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: transparent; color: %1; }").arg(kit::ink.name()));
    m_input->document()->setDocumentMargin(0);
    m_input->installEventFilter(this);
    inputRow->addWidget(m_input, 1, Qt::AlignVCenter);
    m_send = new QPushButton(m_inputFrame);
    m_send->setObjectName(QStringLiteral("chat-send"));
    m_send->setFlat(true);
    m_send->setFocusPolicy(Qt::NoFocus);
    m_send->setIconSize(QSize(22, 22));
    m_send->setFixedSize(26, 26);
    m_send->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    inputRow->addWidget(m_send, 0, Qt::AlignBottom);
    auto* inputPadding = new QHBoxLayout;
    inputPadding->setContentsMargins(14, 0, 14, 12);
    inputPadding->addWidget(m_inputFrame);
    column->addLayout(inputPadding);

    QLabel* footer = kit::label(QStringLiteral("Answers come from your Quorvane data. Calling and texting are off."),
                                appFont(10.5), kit::color(Tint::Tertiary), this);
    footer->setAlignment(Qt::AlignHCenter);
    footer->setWordWrap(true);
    footer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    footer->setContentsMargins(0, 0, 0, 10);
    column->addWidget(footer);

    connect(m_input, &QPlainTextEdit::textChanged, this, [this] {
        const bool typed = !m_input->toPlainText().isEmpty();
        m_send->setEnabled(typed);
        m_send->setIcon(IconRegistry::standard().icon(QStringLiteral("arrow.up.circle.fill"), 22,
                                                      typed ? kit::blue : kit::color(Tint::Secondary)));
        fitInput();
    });
    // Nothing has been typed yet, so no change would come by itself: this runs the handler once to
    // disable the button, give it its icon and set the field to one line.
    Q_EMIT m_input->textChanged();
    connect(m_send, &QPushButton::clicked, this, &ChatPanel::send);

    connect(&m_hub, &LiveHub::chatChanged, this, &ChatPanel::syncLines);
    connect(&m_hub, &LiveHub::thinkingChanged, this, &ChatPanel::syncTyping);
    connect(&m_hub, &LiveHub::typingChanged, this, &ChatPanel::syncTyping);
    connect(&m_tenant, &TenantStore::dataChanged, this, &ChatPanel::syncName);
    connect(m_scroller->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        // Earlier lines grow the list above what is shown: the same lines stay in view. The range grows
        // in steps while the new rows are placed, so every step puts the row that was first back where
        // it was on screen.
        if (m_anchor) {
            // With the first row at y 14 and the bar at 0 the offset is 14; once the new rows have
            // pushed it to y 2414, the bar goes to 2400 and the row is again 14 pixels below the
            // top.
            steer(m_anchor->y() - m_anchorOffset);
            return;
        }
        // New rows are laid out after the request to show the end: aim at the end as it is now.
        if (!m_following)
            return;
        if (m_glide)
            m_glide->setEndValue(maximum);
        else
            steer(maximum);
    });
    connect(m_scroller->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // steer sets this flag around its own moves; without the test, a step of a glide short of
        // the end would count as the owner scrolling away and stop the glide.
        if (m_steering)
            return;
        QScrollBar* bar = m_scroller->verticalScrollBar();
        // The owner moved the list: where it was held is theirs now.
        m_anchor = nullptr;
        // The owner scrolled away from the end: stop following it.
        if (value < bar->maximum()) {
            m_following = false;
            delete m_glide;
        }
        // Earlier lines are added only at the very top of a list that can scroll, and only while
        // the chat has lines before the first one drawn. A list that fits the view has equal
        // minimum and maximum, so being at the top says nothing there.
        if (value > bar->minimum() || bar->maximum() == bar->minimum() || m_rows.isEmpty() || m_hub.chat().isEmpty()
            || m_hub.chat().front().id == m_rows.front().line.id)
            return;
        // The anchor is noted before syncLines runs, since the rows inserted there move this one
        // down. m_earlier is used up by that one call, so each arrival at the top adds at most 40
        // lines.
        m_anchor = m_rows.front().widget;
        m_anchorOffset = m_anchor->y() - value;
        m_earlier = batch;
        syncLines();
    });

    // syncName has to come first: it makes the greeting, which syncLines dereferences without a
    // test.
    syncName();
    syncLines();
    syncTyping();
}

// Builds one row: the bubble with its optional caption, detail and link, pushed to the right for
// the user's lines and to the left for the others. The row is returned without a parent, so the
// caller has to put it in a layout. textLabel, when given, receives the text label, which lets
// syncTyping change the text without a new bubble.
QWidget* ChatPanel::bubble(const ChatLine& line, QLabel** textLabel)
{
    const bool mine = line.role == u"You";
    const std::optional<QColor> kindTint = line.kind ? std::optional(kit::color(autoTint(*line.kind))) : std::nullopt;
    // Being the user's own line outranks the kind for the fill and the text colour, while the
    // outline looks at the kind alone. A line with neither gets the faint white fill and a
    // transparent outline.
    const QColor fill = mine ? kit::blue : kindTint ? kit::faded(*kindTint, 0.10) : QColor(255, 255, 255, 18);
    const QColor outline = kindTint ? kit::faded(*kindTint, 0.25) : QColor(Qt::transparent);
    const QColor textColour = mine ? QColor(Qt::white) : kit::ink;

    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(8);
    auto* frame = new RoundedBox({fill, bubbleRadius, outline}, row);
    frame->setObjectName(QStringLiteral("chat-bubble"));
    frame->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(13, 9, 13, 9);
    column->setSpacing(6);

    if (line.kind) {
        auto* caption = new QHBoxLayout;
        caption->setSpacing(5);
        auto* icon = new QLabel(frame);
        icon->setPixmap(symbol(autoIcon(*line.kind), 11, *kindTint));
        caption->addWidget(icon);
        // A sender's name can be long; the caption gives way before the bubble outgrows the list.
        QLabel* label = kit::elidedLabel(autoLabel(*line.kind, line.role) + QStringLiteral(" · ")
                                             + captionTime(line.date, Instant::now()),
                                         appFont(10.5, QFont::DemiBold), kit::color(Tint::Secondary), frame);
        label->setObjectName(QStringLiteral("chat-caption"));
        caption->addWidget(label, 1);
        column->addLayout(caption);
    }

    // As wide as its longest paragraph needs, up to a readable measure; narrower rows wrap it.
    auto* text = new WrappedLabel(line.text, appFont(13.5), textColour, 640, 2, frame);
    text->setObjectName(QStringLiteral("chat-text"));
    column->addWidget(text);
    if (textLabel)
        *textLabel = text;

    if (line.detail && !mine)
        column->addWidget(new DetailBlock(line.id, *line.detail, m_hub, m_crm, m_store, frame));

    if (line.link) {
        const QString title = LiveHub::linkTitle(*line.link);
        const QColor linkColour = mine ? QColor(Qt::white) : kit::blue;
        auto* content = new QHBoxLayout;
        content->setContentsMargins(0, 2, 0, 2);
        content->setSpacing(5);
        auto* link = new PlainButton(content, frame);
        link->setObjectName(QStringLiteral("chat-link"));
        link->setText(title);
        link->setFocusPolicy(Qt::NoFocus);
        auto* icon = new QLabel(link);
        icon->setPixmap(symbol(QStringLiteral("arrow.up.right.circle.fill"), 12, linkColour));
        content->addWidget(icon);
        content->addWidget(kit::elidedLabel(title, appFont(12, QFont::DemiBold), linkColour, link), 1);
        // The link is copied into the handler, as line is a reference that need not live until the
        // click.
        connect(link, &QAbstractButton::clicked, this, [this, target = *line.link] { m_hub.open(target, m_store); });
        column->addWidget(link, 0, Qt::AlignLeft);
    }

    if (mine)
        rowLayout->addSpacing(40);
    if (mine)
        rowLayout->addStretch(1);
    rowLayout->addWidget(frame, 0, Qt::AlignBottom);
    if (!mine) {
        rowLayout->addStretch(1);
        rowLayout->addSpacing(40);
    }
    return row;
}

// Runs at the start and on each change of the tenant's data. The greeting is built anew, its old
// picture is dropped with it, and the new widget gets the event filter so that its first paint
// leads to a new picture. Deleting the old one also takes it out of the layout, so index 1 is
// again the place between the stretch and the rows.
void ChatPanel::syncName()
{
    const QString name = m_tenant.data().preferences.name;
    m_input->setPlaceholderText(placeholder(name));
    if (m_name)
        m_name->setText(name);
    delete m_greeting;
    m_greetingStill = {};
    m_greeting = bubble(madeNow(greeting(name)));
    m_greeting->setObjectName(QStringLiteral("chat-greeting"));
    m_greeting->installEventFilter(this);
    m_greeting->setVisible(m_hub.chat().isEmpty());
    m_lines->insertWidget(1, m_greeting);
}

// Works in four steps: choose the first line to draw, reuse or build a row for each line from
// there on, fade out and delete what is left over, then put the layout in order. A changed line
// gets a new widget, as rows are not edited in place.
void ChatPanel::syncLines()
{
    const LiveHub::Chat& chat = m_hub.chat();
    QHash<Uuid, qsizetype> drawn;
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        drawn.insert(m_rows[i].line.id, i);

    // Only the latest lines are drawn at first; earlier ones are added as the list is scrolled to its
    // top. The first line drawn stays first while it is in the chat.
    qsizetype first = qMax<qsizetype>(0, chat.size() - batch);
    if (!m_rows.isEmpty()) {
        const auto kept = std::find_if(chat.begin(), chat.end(),
                                       [&](const ChatLine& line) { return line.id == m_rows.front().line.id; });
        if (kept != chat.end())
            first = qMin(first, kept - chat.begin());
    }
    // With 100 lines and nothing drawn, first is 60. Five more lines would make it 65, but the row
    // kept at 60 holds it there; reaching the top takes off 40 and gives 20, and the next time it
    // stops at 0.
    first = qMax<qsizetype>(0, first - std::exchange(m_earlier, 0));

    // Reuse every row whose line and separator are unchanged; most changes only append.
    QList<Row> rows;
    rows.reserve(chat.size() - first);
    // Lines that arrive below the last one drawn while the chat is on screen come up from the bottom
    // edge as they fade in; earlier lines drawn as the list reaches its top stand at once.
    const std::optional<Uuid> lastDrawn = isVisible() && !m_rows.isEmpty() ? std::optional(m_rows.back().line.id)
                                                                           : std::nullopt;
    bool arriving = false;
    QList<QWidget*> arrived;
    // The divider of the first row drawn depends on the line before it, though that one isn't
    // drawn; without it the list would start with a separator even in the middle of a day.
    std::optional<Instant> previous = first > 0 ? std::optional(chat[first - 1].date) : std::nullopt;
    for (const ChatLine& line : chat.mid(first)) {
        const bool divider = startsDay(previous, line.date);
        previous = line.date;
        const qsizetype at = drawn.value(line.id, -1);
        if (lastDrawn && line.id == *lastDrawn)
            arriving = true;
        if (at >= 0 && m_rows[at].line == line && m_rows[at].divider == divider) {
            // Taking the row out leaves a null widget in m_rows, which is how the clean-up loop
            // below knows that this widget lives on.
            rows.append(std::exchange(m_rows[at], {}));
            continue;
        }
        auto* widget = new QWidget;
        auto* column = new QVBoxLayout(widget);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        if (divider)
            column->addWidget(new DayDivider(line.date.toDateTime(), widget));
        column->addWidget(bubble(line));
        rows.append({line, divider, widget});
        // The last line drawn may itself be rebuilt here when it changed, and doesn't slide in. If
        // it has gone from the chat, arriving stays false and the new rows simply appear.
        if (arriving && line.id != *lastDrawn)
            arrived.append(widget);
    }
    QSet<Uuid> kept;
    for (const Row& row : std::as_const(rows))
        kept.insert(row.line.id);
    for (const Row& gone : std::as_const(m_rows)) {
        // A line that left the chat fades out where it stood; one redrawn changed is simply replaced.
        if (gone.widget && !kept.contains(gone.line.id))
            fadeOut(*gone.widget);
        delete gone.widget;
    }

    // The layout holds the stretch, the greeting, the rows, then the typing bubble.
    constexpr int firstRow = 2;
    qsizetype same = 0;
    // Rows already in the right place are left alone, which for an appended line is all but the
    // new one. From the first difference on, the rows are all taken out before any goes back, so
    // that each insert index counts only rows already in order. The typing bubble at the end is
    // left out of the count.
    while (same < rows.size() && firstRow + same < m_lines->count() - 1
           && m_lines->itemAt(int(firstRow + same))->widget() == rows[same].widget)
        ++same;
    for (qsizetype i = same; i < rows.size(); ++i)
        m_lines->removeWidget(rows[i].widget);
    for (qsizetype i = same; i < rows.size(); ++i)
        m_lines->insertWidget(int(firstRow + i), rows[i].widget);
    m_rows = std::move(rows);
    if (!arrived.isEmpty()) {
        // slideIn below starts each new row its own height lower, and that height comes from the
        // layout, so the layout has to run now and not in a later turn.
        m_lines->activate();
        for (QWidget* row : std::as_const(arrived))
            slideIn(*row, QPoint(0, row->height()), motion::easeOut(0.2));
    }

    if (!chat.isEmpty())
        fadeOut(*m_greeting);
    m_greeting->setVisible(chat.isEmpty());
    // Only a change in the number of lines moves the list to the end. A line redrawn in place
    // doesn't, nor do earlier lines, which are drawn from a chat of the same length and leave the
    // anchor in force.
    if (chat.size() != m_lineCount) {
        m_lineCount = chat.size();
        scrollToBottom(true);
    }
}

// fadeOut comes before the changes to text and visibility, so what fades is the bubble as it last
// stood. While thinking has begun but the reply has no text yet, the bubble shows an ellipsis.
void ChatPanel::syncTyping()
{
    const bool thinking = m_hub.thinking();
    if (!thinking)
        fadeOut(*m_typingRow);
    m_typingText->setText(m_hub.typing().isEmpty() ? QStringLiteral("…") : m_hub.typing());
    m_typingRow->setVisible(thinking);
    if (m_portrait)
        m_portrait->setThinking(thinking);
    if (m_status)
        m_status->setText(thinking ? QStringLiteral("Thinking…")
                                   : QStringLiteral("Here with you · answers from your live data"));
    scrollToBottom(false);
}

void ChatPanel::fadeOut(QWidget& row)
{
    // Its picture, over the list where it stood, as the row itself goes at once.
    if (!isVisible() || !row.isVisible())
        return;
    // The greeting's kept picture is used only if its size, with the pixel ratio taken out, still
    // equals the row's; one made before a resize is passed over. In the other cases slideOut gets
    // a null pixmap.
    const bool kept = &row == m_greeting && m_greetingStill.deviceIndependentSize() == QSizeF(row.size());
    slideOut(row, *row.parentWidget(), QPoint(), motion::easeOut(0.2), kept ? m_greetingStill : QPixmap());
}

void ChatPanel::keepGreetingStill()
{
    if (m_greeting->isVisible() && m_greetingStill.deviceIndependentSize() != QSizeF(m_greeting->size()))
        m_greetingStill = m_greeting->grab();
}

void ChatPanel::send()
{
    const QString text = m_input->toPlainText();
    m_input->clear();
    m_hub.ask(text, m_crm, m_store, m_tenant);
    m_input->setFocus(Qt::OtherFocusReason);
}

// Adds up the laid-out lines of each paragraph, counting at least one for each. Two paragraphs,
// one of them wrapped onto two lines, give 3; at 18 pixels a line the field is 58 high. Seven
// lines are held at 4.
void ChatPanel::fitInput()
{
    // One to four lines of the wrapped text, then the input scrolls.
    const QFontMetrics metrics(m_input->font());
    int lines = 0;
    for (QTextBlock block = m_input->document()->begin(); block.isValid(); block = block.next())
        lines += qMax(1, block.layout() ? block.layout()->lineCount() : 1);
    lines = qBound(1, lines, 4);
    m_input->setVerticalScrollBarPolicy(lines == 4 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_input->setFixedHeight(lines * metrics.lineSpacing() + 4);
}

// A request for the end takes up following again and lets go of the anchor, as holding a row and
// holding the end would pull the bar two ways. The unanimated form first deletes a running glide,
// whose next step would otherwise move the bar off the end.
void ChatPanel::scrollToBottom(bool animated)
{
    QScrollBar* bar = m_scroller->verticalScrollBar();
    m_following = true;
    m_anchor = nullptr;
    if (!animated) {
        delete m_glide;
        steer(bar->maximum());
        return;
    }
    if (m_glide) {
        m_glide->setEndValue(bar->maximum());
        return;
    }
    m_glide = new QVariantAnimation(this);
    motion::apply(*m_glide, motion::easeOut(0.2));
    m_glide->setStartValue(bar->value());
    m_glide->setEndValue(bar->maximum());
    connect(m_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { steer(value.toInt()); });
    // The animation deletes itself when done, and m_glide, being a QPointer, becomes null with it,
    // so a set m_glide means that a glide is under way.
    m_glide->start(QAbstractAnimation::DeleteWhenStopped);
}

void ChatPanel::steer(int value)
{
    m_steering = true;
    m_scroller->verticalScrollBar()->setValue(value);
    m_steering = false;
}

void ChatPanel::paintEvent(QPaintEvent*)
{
    if (m_compact)
        QPainter(this).fillRect(rect(), compactBackground);
}

void ChatPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The list then keeps its end in view as the rows are laid out, until the owner scrolls away.
    if (!std::exchange(m_shownOnce, true))
        scrollToBottom(false);
}

// The greeting's picture isn't taken within its paint event, since grabbing a widget paints it
// again; the zero timer puts that off until control is back in the event loop.
bool ChatPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Drawn anew at another size, or for the first time: its picture is made again after this turn.
    if (watched == m_greeting && event->type() == QEvent::Paint
        && m_greetingStill.deviceIndependentSize() != QSizeF(m_greeting->size()))
        QTimer::singleShot(0, this, &ChatPanel::keepGreetingStill);
    if (watched == m_input) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            // The field's outline turns blue while the input has focus.
            m_inputFrame->setOutline(event->type() == QEvent::FocusIn ? kit::faded(kit::blue, 0.7) : kit::hairline);
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Returning true keeps the key from the field, so no line break is added to the text.
            // With Shift held the event goes on to the field, which breaks the line; other
            // modifiers still send.
            if (enter && !(key->modifiers() & Qt::ShiftModifier)) {
                send();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvane

/*
 * Lays out, paints and hit-tests the rows of the reminder queue. The constructor measures the
 * fonts and a sample chip once and fixes the row height from them; sizeHint() hands that height
 * out and geometry() divides a row into its parts. paint(), editorEvent() and
 * updateEditorGeometry() take their rectangles from geometry(), so what is drawn, what reacts to
 * the mouse and where the text editor sits stay in step. Clicks change no data here: they leave as
 * signals carrying the row or index.
 */
#include "pages/reminders/ReminderQueueDelegate.h"

#include "hub/Formatters.h"
#include "kit/AChip.h"
#include "kit/Colors.h"
#include "kit/RowPainting.h"
#include "pages/reminders/ReminderQueueModel.h"
#include "platform/Font.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>

namespace quorvane {

namespace {

constexpr int padding = 12;
constexpr int gap = 12;
constexpr int avatarSize = 34;
constexpr int lineGap = 4;
constexpr int chipGap = 6;
constexpr int messageLines = 3;
constexpr int iconBox = 22;

QString copyTitle() { return QStringLiteral("Copy"); }

} // namespace

ReminderQueueDelegate::ReminderQueueDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_avatar(appFont(12, QFont::Bold))
    , m_name(appFont(13.5, QFont::DemiBold))
    , m_message(appFont(12))
    , m_queued(appFont(11))
{
    // The sample chip is built only to ask its height; the first line must hold whichever is
    // taller, the name or a chip.
    const int chipHeight = AChip(QStringLiteral("Winter prep"), kit::color(Tint::Teal), false).sizeHint().height();
    m_firstLine = std::max(QFontMetrics(m_name).height(), chipHeight);
    // Adds up the same parts that geometry() stacks, so a change to one needs the other. With a
    // first line of 20, a message line spacing of 15 and a queued line of 14, the text is 20 + 4 +
    // 45 + 4 + 14 = 87 and the row 87 + 24 + 1 = 112.
    const int text = m_firstLine + lineGap + messageLines * QFontMetrics(m_message).lineSpacing() + lineGap
                     + QFontMetrics(m_queued).height();
    // The content, its padding and the divider under the row.
    m_rowHeight = std::max(avatarSize, text) + 2 * padding + 1;
}

QSize ReminderQueueDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // No width of its own: the list makes every row as wide as its viewport, also after its scroll bar
    // appears. A width taken from the view would be cached with the rows' one height, from before the
    // bar, and paint the buttons where the clicks do not go.
    return {0, m_rowHeight};
}

ReminderQueueDelegate::Geometry ReminderQueueDelegate::geometry(const QRect& rect) const
{
    Geometry g;
    // The extra 1 at the bottom keeps the content off the divider, which paint() draws on the
    // row's last pixel line.
    const QRect inner = rect.adjusted(padding, padding, -padding, -padding - 1);
    g.avatar = QRect(inner.left(), inner.top(), avatarSize, avatarSize);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1: with an inner right
    // edge of 687 the box starts at 666 and ends at 687. The later right() + 1 and bottom() + 1
    // are there for the same reason.
    g.trash = QRect(inner.right() - iconBox + 1, inner.top(), iconBox, iconBox);
    const int copyWidth = rowpaint::smallButtonWidth(copyTitle());
    const int buttonHeight = rowpaint::smallButtonHeight();
    g.copy = QRect(g.trash.left() - gap - copyWidth, g.trash.center().y() - buttonHeight / 2, copyWidth, buttonHeight);
    const int left = g.avatar.right() + 1 + gap;
    // The text column gets what lies between the avatar and "Copy". In a very narrow row that
    // would turn negative, so it stops at 0.
    const int width = std::max(0, g.copy.left() - gap - left);
    g.name = QRect(left, inner.top(), width, m_firstLine);
    const int messageHeight = messageLines * QFontMetrics(m_message).lineSpacing();
    g.message = QRect(left, g.name.bottom() + 1 + lineGap, width, messageHeight);
    g.queued = QRect(left, g.message.bottom() + 1 + lineGap, width, QFontMetrics(m_queued).height());
    return g;
}

const QPixmap& ReminderQueueDelegate::chip(const QString& text, bool status) const
{
    // The prefix keeps a status and a template of the same text apart, as they are rendered in
    // different tints.
    const QString key = (status ? u's' : u't') + text;
    auto found = m_chips.find(key);
    if (found == m_chips.end())
        found = m_chips.insert(key, AChip::render(text, kit::color(status ? Tint::Orange : Tint::Teal), false));
    return *found;
}

void ReminderQueueDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The row is read straight from ReminderQueueModel, so behind a proxy model the cast fails and
    // nothing is painted.
    const auto* model = qobject_cast<const ReminderQueueModel*>(index.model());
    if (!model)
        return;
    const ReminderItem& item = model->item(index.row());
    const Geometry g = geometry(option.rect);
    const QRect whole = option.rect;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(QRect(whole.left(), whole.bottom(), whole.width(), 1), kit::faded(kit::hairline, 0.5));

    rowpaint::disc(painter, g.avatar, kit::faded(kit::color(Tint::Purple), 0.25));
    painter->setFont(m_avatar);
    painter->setPen(kit::ink);
    painter->drawText(g.avatar, Qt::AlignCenter, initials(item.name));

    // The name gives way to the chips only down to a third of the line.
    const QPixmap& templateChip = chip(item.templateName, false);
    const QPixmap& statusChip = chip(item.status, true);
    // Pixmap sizes are in device pixels while the painter works in logical ones: at a ratio of 2,
    // a chip 160 pixels wide takes 80.
    const qreal ratio = templateChip.devicePixelRatio();
    const int chipsWidth = int(templateChip.width() / ratio) + chipGap + int(statusChip.width() / ratio);
    const QFontMetrics nameMetrics(m_name);
    const int nameWidth = std::min(nameMetrics.horizontalAdvance(item.name) + 2,
                                   std::max(g.name.width() / 3, g.name.width() - chipGap - chipsWidth));
    painter->setFont(m_name);
    painter->drawText(QRect(g.name.left(), g.name.top(), nameWidth, g.name.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(item.name, Qt::ElideRight, nameWidth));
    painter->save();
    // When the name holds on to its third, the chips can run past the line; the clip cuts them off
    // before they reach "Copy".
    painter->setClipRect(g.name);
    int x = g.name.left() + nameWidth + chipGap;
    for (const QPixmap* pixmap : {&templateChip, &statusChip}) {
        const int h = int(pixmap->height() / ratio);
        painter->drawPixmap(QPoint(x, g.name.center().y() - h / 2 + 1), *pixmap);
        x += int(pixmap->width() / ratio) + chipGap;
    }
    painter->restore();

    rowpaint::wrappedText(painter, g.message, m_message, kit::color(Tint::Secondary), item.message, messageLines);
    painter->setFont(m_queued);
    painter->setPen(kit::color(Tint::Tertiary));
    painter->drawText(g.queued, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Queued ") + relative(item.created));

    rowpaint::smallButton(painter, g.copy, QStringLiteral("doc.on.doc"), copyTitle());
    rowpaint::iconButton(painter, g.trash, QStringLiteral("trash"), kit::color(Tint::Secondary));
    painter->restore();
}

bool ReminderQueueDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    if ((!press && event->type() != QEvent::MouseButtonRelease) || !index.isValid())
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const Geometry g = geometry(option.rect);
    const QPoint at = mouse->position().toPoint();
    // The text reacts to the press and the buttons to the release. A press elsewhere returns
    // false, leaving it to the view's usual handling.
    if (press) {
        if (!g.message.contains(at))
            return false;
        Q_EMIT textPressed(index);
        return true;
    }
    if (g.copy.contains(at)) {
        Q_EMIT copyClicked(index.row());
        return true;
    }
    if (g.trash.contains(at)) {
        Q_EMIT trashClicked(index.row());
        return true;
    }
    return false;
}

QWidget* ReminderQueueDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    QPlainTextEdit* editor = rowpaint::textEditor(parent, m_message, kit::color(Tint::Secondary), kit::surface, 0);
    editor->setObjectName(QStringLiteral("queue-text"));
    editor->setReadOnly(true);
    // Has to follow setReadOnly(), which sets the interaction flags itself and would drop
    // selection by keyboard.
    editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return editor;
}

void ReminderQueueDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                 const QModelIndex&) const
{
    editor->setGeometry(geometry(option.rect).message);
}

} // namespace quorvane

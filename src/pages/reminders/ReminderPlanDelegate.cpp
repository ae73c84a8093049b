/*
 * Draws the rows of a reminder plan, either as a draft card with a message box and two painted
 * buttons or as a one-line note about a skipped customer. The buttons are not widgets, so
 * painting, mouse hits and editor placement all take their rectangles from draftGeometry() and
 * stay aligned. A press on the message asks for an editor through a signal. From then on each
 * change of its text is committed to the model, and the model's answer comes back to the editor.
 */
#include "pages/reminders/ReminderPlanDelegate.h"

#include "kit/Colors.h"
#include "kit/RowPainting.h"
#include "pages/reminders/ReminderPlanModel.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>

namespace quorvane {

namespace {

constexpr int spacing = 8; // between rows
constexpr int cardPadding = 10;
constexpr int cardGap = 6;
// Counts in the row height as well as in the box itself, so a new value moves both together.
constexpr int textHeight = 62;
constexpr int textInset = 4;
constexpr int iconBox = 20;
constexpr int skipHorizontal = 10;
constexpr int skipVertical = 6;
constexpr int skipSymbol = 13;

QString copyTitle() { return QStringLiteral("Copy"); }

} // namespace

ReminderPlanDelegate::ReminderPlanDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_name(appFont(13, QFont::DemiBold))
    , m_score(appDigitsFont(11.5, QFont::Bold))
    , m_text(appFont(12.5))
    , m_skipName(appFont(12.5, QFont::DemiBold))
    , m_reason(appFont(12))
{
    // The header is as tall as the tallest of name, Copy button and remove icon, so it is never
    // under 20. With a header of 24, a draft row takes 10 + 24 + 6 + 62 + 10 + 8 = 120. These
    // heights are computed once from the fonts set above, so painting must use the same fonts.
    m_header = std::max({QFontMetrics(m_name).height(), rowpaint::smallButtonHeight(), iconBox});
    m_draftHeight = cardPadding + m_header + cardGap + textHeight + cardPadding + spacing;
    m_skipHeight = skipVertical + std::max(QFontMetrics(m_skipName).height(), skipSymbol) + skipVertical + spacing;
}

QSize ReminderPlanDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const ReminderPlanModel*>(index.model());
    // A model of another type, such as a proxy, fails the cast and gets the skip height; paint()
    // then draws nothing for it.
    const bool draft = model && model->isDraft(index.row());
    return {option.rect.width(), draft ? m_draftHeight : m_skipHeight};
}

ReminderPlanDelegate::Geometry ReminderPlanDelegate::draftGeometry(const QRect& rect) const
{
    Geometry g;
    // The row height includes the gap to the next row, so the gap comes off the bottom here.
    g.card = rect.adjusted(0, 0, 0, -spacing);
    const QRect inner = g.card.adjusted(cardPadding, cardPadding, -cardPadding, -cardPadding);
    // QRect::right() is the last pixel inside, hence the + 1. With inner starting at 10 and 300
    // wide, right() is 309 and the icon box covers 290 to 309, flush with the edge.
    g.remove = QRect(inner.right() - iconBox + 1, inner.top() + (m_header - iconBox) / 2, iconBox, iconBox);
    const int copyWidth = rowpaint::smallButtonWidth(copyTitle());
    const int buttonHeight = rowpaint::smallButtonHeight();
    // The header is placed from right to left, each part starting from the one before. With the
    // icon at 290 and a Copy width of 60, Copy starts at 224 and the heading gets 224 - 12 - 10 =
    // 202. In a very narrow row the heading shrinks to 0 instead of going negative.
    g.copy = QRect(g.remove.left() - 6 - copyWidth, inner.top() + (m_header - buttonHeight) / 2, copyWidth,
                   buttonHeight);
    g.heading = QRect(inner.left(), inner.top(), std::max(0, g.copy.left() - 12 - inner.left()), m_header);
    g.text = QRect(inner.left(), inner.top() + m_header + cardGap, inner.width(), textHeight);
    return g;
}

void ReminderPlanDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const ReminderPlanModel*>(index.model());
    if (!model)
        return;
    // The view uses one painter for many rows, so the pen, brush, font and render hint set here
    // must not carry over to the next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (model->isDraft(index.row()))
        paintDraft(painter, option.rect, index);
    else
        paintSkip(painter, option.rect, index);
    painter->restore();
}

void ReminderPlanDelegate::paintDraft(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    // The unchecked cast relies on paint(), which has already tested the model's type and that
    // this row is a draft.
    const auto* model = static_cast<const ReminderPlanModel*>(index.model());
    const ReminderDraft& draft = model->draft(index.row());
    const Geometry g = draftGeometry(rect);
    painter->setPen(Qt::NoPen);
    painter->setBrush(kit::surface);
    painter->drawRoundedRect(QRectF(g.card), 10, 10);

    const QString score = QString::number(draft.score) + QStringLiteral("/100");
    const QFontMetrics nameMetrics(m_name);
    const int scoreWidth = QFontMetrics(m_score).horizontalAdvance(score) + 2;
    // The score and its gap are set aside first, so a long name is elided while the score keeps
    // its full width. With a heading of 202 and a score of 46, the name may take 150.
    const int room = std::max(0, g.heading.width() - 6 - scoreWidth);
    const QString name = nameMetrics.elidedText(draft.name, Qt::ElideRight, room);
    const int nameWidth = nameMetrics.horizontalAdvance(name) + 2;
    painter->setFont(m_name);
    painter->setPen(kit::ink);
    painter->drawText(QRect(g.heading.left(), g.heading.top(), nameWidth, g.heading.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, name);
    painter->setFont(m_score);
    painter->setPen(kit::color(Tint::Green));
    painter->drawText(QRect(g.heading.left() + nameWidth + 6, g.heading.top(), scoreWidth, g.heading.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, score);
    rowpaint::smallButton(painter, g.copy, QStringLiteral("doc.on.doc"), copyTitle());
    rowpaint::iconButton(painter, g.remove, QStringLiteral("xmark"), kit::color(Tint::Secondary));

    painter->setPen(Qt::NoPen);
    painter->setBrush(kit::faded(Qt::white, 0.05));
    painter->drawRoundedRect(QRectF(g.text), 7, 7);
    // The last argument is the number of whole lines that fit: 62 less two insets of 4 leaves 54,
    // which at a line spacing of 17 gives 3.
    rowpaint::wrappedText(painter, g.text.adjusted(textInset + 2, textInset + 1, -textInset - 2, -textInset), m_text,
                          kit::ink, draft.message, (textHeight - 2 * textInset) / QFontMetrics(m_text).lineSpacing());
}

void ReminderPlanDelegate::paintSkip(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    const auto* model = static_cast<const ReminderPlanModel*>(index.model());
    const ReminderSkip& skip = model->skip(index.row());
    const QRect line = rect.adjusted(0, 0, 0, -spacing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(kit::faded(kit::color(Tint::Orange), 0.08));
    painter->drawRoundedRect(QRectF(line), 8, 8);
    const QRect inner = line.adjusted(skipHorizontal, skipVertical, -skipHorizontal, -skipVertical);
    const QRect icon(inner.left(), inner.center().y() - skipSymbol / 2 + 1, skipSymbol, skipSymbol);
    painter->drawPixmap(icon, IconRegistry::standard().pixmap(QStringLiteral("hand.raised.fill"), skipSymbol,
                                                              kit::color(Tint::Orange)));
    const QFontMetrics nameMetrics(m_skipName);
    int x = icon.right() + 1 + 8;
    // The name gets at most half the inner width, so a long one still leaves room for the reason.
    const int nameWidth = std::min(nameMetrics.horizontalAdvance(skip.name) + 2, inner.width() / 2);
    painter->setFont(m_skipName);
    painter->setPen(kit::ink);
    painter->drawText(QRect(x, inner.top(), nameWidth, inner.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(skip.name, Qt::ElideRight, nameWidth));
    x += nameWidth + 8;
    const QRect reason(x, inner.top(), std::max(0, inner.right() - x), inner.height());
    painter->setFont(m_reason);
    painter->setPen(kit::color(Tint::Secondary));
    painter->drawText(
        reason, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(m_reason).elidedText(QStringLiteral("skipped · ") + skip.reason, Qt::ElideRight, reason.width()));
}

bool ReminderPlanDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    const auto* plan = qobject_cast<const ReminderPlanModel*>(model);
    // Only draft rows have anything to click; for the others, false tells the view that the event
    // was not used here.
    if (!plan || !index.isValid() || !plan->isDraft(index.row()))
        return false;
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const Geometry g = draftGeometry(option.rect);
    const QPoint at = mouse->position().toPoint();
    // The message box answers to the press, Copy and remove to the release. Signals for the
    // buttons carry the row number, while editing passes the index.
    if (event->type() == QEvent::MouseButtonPress) {
        if (!g.text.contains(at))
            return false;
        Q_EMIT editRequested(index);
        return true;
    }
    if (g.copy.contains(at)) {
        Q_EMIT copyClicked(index.row());
        return true;
    }
    if (g.remove.contains(at)) {
        Q_EMIT removeClicked(index.row());
        return true;
    }
    return false;
}

QWidget* ReminderPlanDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    // A shade lighter than the card.
    const QColor card = kit::surface;
    // Blends each channel 8% towards white: 0 becomes 0.08, 0.5 becomes 0.54 and 1 stays 1.
    const auto lift = [](float channel) { return channel * 0.92f + 0.08f; };
    QPlainTextEdit* editor = rowpaint::textEditor(
        parent, m_text, kit::ink, QColor::fromRgbF(lift(card.redF()), lift(card.greenF()), lift(card.blueF())),
        textInset + 2);
    editor->setObjectName(QStringLiteral("draft-editor"));
    // Every keystroke reaches the model, so Copy, removing and queueing never miss an edit.
    auto* self = const_cast<ReminderPlanDelegate*>(this);
    // createEditor() is const but the signal is not, hence the cast above. The view answers
    // commitData() by calling setModelData() while the editor stays open. Using the delegate as
    // context ends the connection when either object is destroyed.
    connect(editor, &QPlainTextEdit::textChanged, self, [self, editor] { Q_EMIT self->commitData(editor); });
    return editor;
}

void ReminderPlanDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* text = static_cast<QPlainTextEdit*>(editor);
    const QString message = index.data(Qt::EditRole).toString();
    // The model echoes each committed keystroke; resetting the same text would move the cursor.
    if (text->toPlainText() != message)
        text->setPlainText(message);
}

void ReminderPlanDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // The change this makes in the model can return through setEditorData(), where the equal text
    // ends the round trip.
    model->setData(index, static_cast<QPlainTextEdit*>(editor)->toPlainText(), Qt::EditRole);
}

void ReminderPlanDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex&) const
{
    // The editor covers exactly the box that paintDraft() fills, so opening it does not shift the
    // layout.
    editor->setGeometry(draftGeometry(option.rect).text);
}

} // namespace quorvane

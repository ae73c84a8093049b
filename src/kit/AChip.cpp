/*
 * Paints a one-line capsule whose size follows its text. The constructor fixes the size policy, so
 * layouts take sizeHint() as the chip's size, and the setters ask for a new layout or a repaint as
 * the change requires.
 */
#include "kit/AChip.h"

#include "kit/Colors.h"
#include "platform/Font.h"

#include <QPainter>

namespace quorvane {

namespace {
constexpr int horizontalInset = 8;
constexpr int verticalInset = 3;
} // namespace

AChip::AChip(const QString& text, const QColor& tint, bool filled, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_tint(tint)
    , m_filled(filled)
{
    setFont(appFont(11.5, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void AChip::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    // The width depends on the text, so the layout must ask for the size hint again; a new tint
    // needs just a repaint.
    updateGeometry();
    update();
}

void AChip::setTint(const QColor& tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

QPixmap AChip::render(const QString& text, const QColor& tint, bool filled)
{
    AChip widget(text, tint, filled);
    // No layout sizes this temporary widget, so it takes its own hint before being grabbed.
    widget.resize(widget.sizeHint());
    widget.setAttribute(Qt::WA_TranslucentBackground);
    return widget.grab();
}

// A text 40 wide in a font 14 high gives 56 by 20.
QSize AChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_text) + 2 * horizontalInset, metrics.height() + 2 * verticalInset};
}

void AChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_filled ? m_tint : kit::faded(m_tint, 0.14));
    // Half the height turns the short sides into semicircles.
    const qreal radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    painter.setPen(m_filled ? QColor(Qt::white) : m_tint);
    // Drawn as plain text on one line; a chip never wraps or renders markup.
    const QRect inner = rect().adjusted(horizontalInset, 0, -horizontalInset, 0);
    // Cut with an ellipsis only when a layout gave it less than its text needs.
    const QFontMetrics metrics = painter.fontMetrics();
    const bool fits = inner.width() >= metrics.horizontalAdvance(m_text);
    painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine,
                     fits ? m_text : metrics.elidedText(m_text, Qt::ElideRight, inner.width()));
}

} // namespace quorvane

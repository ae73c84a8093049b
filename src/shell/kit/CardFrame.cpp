/*
 * Draws a rounded, outlined card and lays its children in a padded column, with the measures of
 * both taken from one Look.
 */
#include "shell/kit/CardFrame.h"

#include "shell/kit/Colors.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorvane {

CardFrame::CardFrame(const Look& look, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(look.padding, look.padding, look.padding, look.padding);
    m_column->setSpacing(look.spacing);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void CardFrame::endColumn()
{
    // The stretch takes up spare height, so the content stays at the top of a taller card; a
    // widget added after it would land below the gap.
    m_column->addStretch(1);
}

void CardFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is stroked on the half-pixel so its one point stays inside the widget.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(kit::faded(kit::hairline, m_look.outlineOpacity), 1));
    painter.setBrush(kit::surface);
    painter.drawRoundedRect(shape, m_look.radius, m_look.radius);
}

} // namespace quorvane

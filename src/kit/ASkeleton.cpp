/*
 * Paints the placeholder rows itself, without child widgets, and makes them pulse. The animation
 * group writes the `pulse` property from 0 to 1 and back; setPulse() asks for a repaint and
 * paintEvent() turns the value into the fill's opacity. The show and hide events start and stop
 * the group, so it does not run while the widget is hidden.
 */
#include "kit/ASkeleton.h"

#include "kit/Motion.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

namespace quorvane {

namespace {
constexpr int rowHeight = 34;
constexpr int rowSpacing = 12;
constexpr int gap = 12;
constexpr int pillWidth = 56;
constexpr int pillHeight = 20;
constexpr int widestBar = 399;
constexpr qreal brightOpacity = 0.11;
constexpr qreal dimOpacity = 0.05;

// One leg of the pulse. The animation finds the property by its name, so the target has to keep
// declaring `pulse`.
QPropertyAnimation* half(QObject* target, qreal from, qreal to)
{
    auto* step = new QPropertyAnimation(target, "pulse");
    step->setStartValue(from);
    step->setEndValue(to);
    motion::apply(*step, motion::easeInOut(0.9));
    return step;
}
} // namespace

ASkeleton::ASkeleton(int rows, QWidget* parent)
    : QWidget(parent)
    , m_rows(qMax(0, rows))
{
    setAccessibleName(QStringLiteral("Loading"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* group = new QSequentialAnimationGroup(this);
    group->addAnimation(half(this, 0.0, 1.0));
    group->addAnimation(half(this, 1.0, 0.0));
    group->setLoopCount(-1);
    m_animation = group;
}

// Depends on the row alone, so a row keeps its widths from one repaint to the next. Row 0 gives
// 160 and 240; row 3 gives 111 + 160 = 271 and 159 + 240 = 399, the largest second width and the
// value of `widestBar`.
ASkeleton::Bars ASkeleton::barWidths(int row) { return {(row * 37) % 120 + 160, (row * 53) % 160 + 240}; }

void ASkeleton::setPulse(qreal pulse)
{
    m_pulse = pulse;
    update();
}

QSize ASkeleton::sizeHint() const
{
    // Spacing lies only between rows: 3 rows take 3 * 34 + 2 * 12 = 126. Zero rows need their own
    // case, or the height would be -12.
    const int height = m_rows == 0 ? 0 : m_rows * rowHeight + (m_rows - 1) * rowSpacing;
    return {rowHeight + gap + widestBar + gap + pillWidth, height};
}

void ASkeleton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill(Qt::white);
    // Pulse 0 is the bright end: 0 gives an opacity of 0.11, 0.5 gives 0.08 and 1 gives 0.05.
    fill.setAlphaF(float(brightOpacity + (dimOpacity - brightOpacity) * m_pulse));
    painter.setBrush(fill);
    const int barsLeft = rowHeight + gap;
    const int barsRight = width() - pillWidth - gap;
    for (int i = 0; i < m_rows; ++i) {
        const int top = i * (rowHeight + rowSpacing);
        painter.drawEllipse(QRectF(0, top, rowHeight, rowHeight));
        const Bars bars = barWidths(i);
        // The two bars and the gap between them, centred on the row.
        const qreal barsTop = top + (rowHeight - (11 + 7 + 9)) / 2.0;
        // Bars are cut off before the pill: at a width of 300 they may run from 46 to 232, so 186
        // at most.
        painter.drawRoundedRect(QRectF(barsLeft, barsTop, qMin(bars.first, barsRight - barsLeft), 11), 4, 4);
        painter.drawRoundedRect(QRectF(barsLeft, barsTop + 18, qMin(bars.second, barsRight - barsLeft), 9), 4, 4);
        painter.drawRoundedRect(
            QRectF(width() - pillWidth, top + (rowHeight - pillHeight) / 2.0, pillWidth, pillHeight), 6, 6);
    }
}

void ASkeleton::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_animation->start();
}

void ASkeleton::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_animation->stop();
    // stop() leaves the pulse where it was, so it is put back to the bright end.
    setPulse(0);
}

} // namespace quorvane

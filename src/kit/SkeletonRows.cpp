/*
 * Paints a fixed number of identical placeholder rows, each a circle with two bars beside it. The
 * size hint and the painting share the same constants, so the hinted height fits the rows exactly.
 */
#include "kit/SkeletonRows.h"

#include "kit/Colors.h"

#include <QPainter>

namespace quorvane {

namespace {
constexpr int inset = 12;
constexpr int circle = 40;
constexpr int spacing = 8;
constexpr int rowSpacing = 16;
// 40 + 2 * 12 = 64; with the gap of 16, rows start 80 apart.
constexpr int rowHeight = circle + 2 * inset;
constexpr int firstBarWidth = 180;
constexpr int firstBarHeight = 16;
constexpr int secondBarHeight = 12;
} // namespace

SkeletonRows::SkeletonRows(QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Loading records"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SkeletonRows::sizeHint() const
{
    // Comes to 252 wide and 5 * 64 + 4 * 16 = 384 high.
    return {2 * inset + circle + spacing + firstBarWidth, rows * rowHeight + (rows - 1) * rowSpacing};
}

void SkeletonRows::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal barsLeft = inset + circle + spacing;
    // Never negative, so a very narrow widget gets empty bars. At width 300 it is 300 - 12 - 60 =
    // 228.
    const qreal barsWidth = qMax(0.0, width() - inset - barsLeft);
    for (int i = 0; i < rows; ++i) {
        const qreal top = i * (rowHeight + rowSpacing) + inset;
        painter.setBrush(kit::hairline);
        painter.drawEllipse(QRectF(inset, top, circle, circle));
        // Centres the bars on the circle: they take 16 + 8 + 12 = 36 of its 40, so they start 2
        // below its top.
        const qreal barsTop = top + (circle - (firstBarHeight + spacing + secondBarHeight)) / 2.0;
        painter.drawRoundedRect(QRectF(barsLeft, barsTop, qMin<qreal>(firstBarWidth, barsWidth), firstBarHeight), 6, 6);
        painter.setBrush(kit::faded(kit::hairline, 0.6));
        painter.drawRoundedRect(QRectF(barsLeft, barsTop + firstBarHeight + spacing, barsWidth, secondBarHeight), 6, 6);
    }
}

} // namespace quorvane

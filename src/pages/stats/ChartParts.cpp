/*
 * Dresses Qt charts for a page that supplies its own background: chart and view are made
 * transparent and flat. view() wraps a chart and hands it to present(), which reaches the chart
 * through the view and so also serves a view created elsewhere. countAxis() picks one of two axis
 * kinds by the largest value and sends either through styleAxis().
 */
#include "pages/stats/ChartParts.h"

#include "kit/Colors.h"
#include "platform/Font.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QValueAxis>

#include <algorithm>

namespace quorvane::charts {

namespace {

constexpr double smallAxis = 10;

QColor secondary() { return kit::color(Tint::Secondary); }

} // namespace

QChartView* view(QChart* chart, int height, QWidget* parent)
{
    // The view takes ownership of the chart, so a caller has just the view to keep or delete.
    auto* chartView = new QChartView(chart, parent);
    present(chartView, height);
    return chartView;
}

void present(QChartView* chartView, int height)
{
    QChart* chart = chartView->chart();
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setBackgroundRoundness(0);
    chart->legend()->setVisible(false);
    chart->setAnimationOptions(QChart::NoAnimation);
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setFixedHeight(height);
    chartView->setFrameShape(QFrame::NoFrame);
    chartView->setStyleSheet(QStringLiteral("background: transparent;"));
    chartView->setBackgroundBrush(Qt::NoBrush);
}

void styleAxis(QAbstractAxis* axis)
{
    axis->setLabelsColor(secondary());
    axis->setLabelsFont(appFont(10.5));
    axis->setLinePen(QPen(kit::hairline, 1));
    axis->setGridLinePen(QPen(kit::faded(kit::hairline, 0.7), 1));
    axis->setTruncateLabels(false);
}

QValueAxis* countAxis(qint64 largest, const QString& title)
{
    QValueAxis* axis = nullptr;
    if (largest <= 0) {
        // Nothing to count: the axis says 0 and claims no scale above it.
        auto* zero = new QCategoryAxis;
        // Puts the label at the value 0 itself; the default would centre it in its category.
        zero->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        zero->setStartValue(0);
        zero->append(QStringLiteral("0"), 0);
        zero->setRange(0, 1);
        zero->setGridLineVisible(false);
        axis = zero;
    } else {
        axis = new QValueAxis;
        axis->setRange(0, double(largest));
        axis->setLabelFormat(QStringLiteral("%d"));
        // Rounds the end up to an even step and may change the tick count, so it has to run before
        // the short-axis test reads max(): an axis ending at 8 then gets nine ticks, 0 to 8.
        axis->applyNiceNumbers();
        // One tick per whole number on a short axis; halves would each be labelled twice by "%d".
        if (axis->max() <= smallAxis)
            axis->setTickCount(int(axis->max()) + 1);
    }
    axis->setTitleText(title);
    axis->setTitleBrush(secondary());
    axis->setTitleFont(appFont(10.5));
    styleAxis(axis);
    return axis;
}

} // namespace quorvane::charts

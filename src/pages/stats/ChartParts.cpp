#include "pages/stats/ChartParts.h"

#include "kit/Colors.h"
#include "platform/Font.h"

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
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setBackgroundRoundness(0);
    chart->legend()->setVisible(false);
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* chartView = new QChartView(chart, parent);
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setFixedHeight(height);
    chartView->setFrameShape(QFrame::NoFrame);
    chartView->setStyleSheet(QStringLiteral("background: transparent;"));
    chartView->setBackgroundBrush(Qt::NoBrush);
    return chartView;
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
    auto* axis = new QValueAxis;
    axis->setRange(0, double(std::max<qint64>(largest, 1)));
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->applyNiceNumbers();
    // One tick per whole number on a short axis; halves would each be labelled twice by "%d".
    if (axis->max() <= smallAxis)
        axis->setTickCount(int(axis->max()) + 1);
    axis->setTitleText(title);
    axis->setTitleBrush(secondary());
    axis->setTitleFont(appFont(10.5));
    styleAxis(axis);
    return axis;
}

} // namespace quorvane::charts

/*
 * Draws the stacked bars as filled areas between outlines and keeps the date labels in step with
 * the plot's width. plot() turns the counts into outline points, while relabel() asks for the
 * labels that fit and puts them on the axis. The constructor builds the areas and axes once;
 * setBars() refills the same areas and replaces the count axis only when the highest stack
 * changes. Labels follow from plotAreaChanged or from setBars().
 */
#include "pages/stats/TimeBarChart.h"

#include "kit/Colors.h"
#include "pages/stats/ChartParts.h"
#include "platform/Font.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>

namespace quorvane {

namespace {

// Of each bucket, the bar takes the middle 60 %.
constexpr double barShare = 0.6;

} // namespace

// `bars` needs a list of counts for each entry of `series`, in the same order, since plot() reads
// them by index. The first series lies at the bottom of the stack.
TimeBarChart::TimeBarChart(const QList<Series>& series, stats::TimeBars bars, int height, QWidget* parent)
    : QChartView(new QChart, parent)
    , m_bars(std::move(bars))
{
    QChart* chart = this->chart();
    m_time = new QCategoryAxis;
    m_time->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    charts::styleAxis(m_time);
    m_time->setGridLineVisible(false);
    chart->addAxis(m_time, Qt::AlignBottom);
    QValueAxis* counts = charts::countAxis(m_bars.tallest(), QString());
    chart->addAxis(counts, Qt::AlignLeft);
    // Each series is the area between its own stack top and the one below it.
    QLineSeries* below = nullptr;
    for (const Series& one : series) {
        auto* top = new QLineSeries(chart);
        auto* area = new QAreaSeries(top, below);
        area->setName(one.name);
        area->setColor(one.colour);
        area->setBorderColor(Qt::transparent);
        chart->addSeries(area);
        area->attachAxis(m_time);
        area->attachAxis(counts);
        m_tops.append(top);
        below = top;
    }
    plot();
    charts::present(this, height);
    chart->legend()->setVisible(series.size() > 1);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setLabelColor(kit::color(Tint::Secondary));
    chart->legend()->setFont(appFont(11));
    connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF& area) { relabel(area.width()); });
}

void TimeBarChart::setBars(stats::TimeBars bars)
{
    if (bars == m_bars)
        return;
    const int tallest = m_bars.tallest();
    m_bars = std::move(bars);
    plot();
    if (m_bars.tallest() != tallest) {
        // The count axis follows the highest stack.
        QAbstractAxis* old = chart()->axes(Qt::Vertical).value(0);
        // The old axis was looked up before this one joins the chart, so it is still the first
        // vertical one. After removeAxis() the chart no longer owns it, hence the delete.
        QValueAxis* counts = charts::countAxis(m_bars.tallest(), QString());
        chart()->addAxis(counts, Qt::AlignLeft);
        for (QAbstractSeries* series : chart()->series()) {
            series->detachAxis(old);
            series->attachAxis(counts);
        }
        chart()->removeAxis(old);
        delete old;
    }
    // New bars can need new labels at an unchanged width; without this reset relabel() would
    // return early.
    m_labelledWidth = -1;
    relabel(chart()->plotArea().width());
}

QStringList TimeBarChart::labels() const { return m_time->categoriesLabels(); }

void TimeBarChart::plot()
{
    QList<QList<QPointF>> tops(m_tops.size());
    for (qsizetype at = 0; at < m_bars.buckets(); ++at) {
        int stack = 0;
        for (const QList<int>& series : std::as_const(m_bars.counts))
            stack += series.at(at);
        // An empty bucket adds no points. Bars start and end at height 0, so the outlines run
        // along the zero line to the next bar and the gap stays unfilled.
        if (stack == 0)
            continue;
        const double start = stats::axisValue(m_bars.edges.at(at));
        const double end = stats::axisValue(m_bars.edges.at(at + 1));
        // A day bucket from 100 to 101 gets an inset of 0.2, so its bar runs from 100.2 to 100.8.
        // Counts of 2 and 3 put the tops at 2 and 5.
        const double inset = (end - start) * (1 - barShare) / 2;
        int height = 0;
        for (qsizetype series = 0; series < m_tops.size(); ++series) {
            height += m_bars.counts.at(series).at(at);
            tops[series] << QPointF(start + inset, 0) << QPointF(start + inset, height) << QPointF(end - inset, height)
                         << QPointF(end - inset, 0);
        }
    }
    for (qsizetype series = 0; series < m_tops.size(); ++series)
        m_tops.at(series)->replace(tops.at(series));
    if (m_bars.buckets() > 0)
        m_time->setRange(stats::axisValue(m_bars.edges.first()), stats::axisValue(m_bars.edges.last()));
}

void TimeBarChart::relabel(double width)
{
    if (width == m_labelledWidth)
        return;
    // Stored before the labels change, so that a layout pass they set off ends at the check above
    // if the width is the same.
    m_labelledWidth = width;
    const QFontMetricsF metrics(m_time->labelsFont());
    const QList<stats::Tick> ticks = stats::timeTicks(
        m_bars, m_dates, width, [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
    // QCategoryAxis takes only unique labels at rising values, so the old ones must go before the
    // new ones are appended in order.
    for (const QString& label : m_time->categoriesLabels())
        m_time->remove(label);
    if (m_bars.buckets() > 0)
        m_time->setStartValue(stats::axisValue(m_bars.edges.first()));
    for (const stats::Tick& tick : ticks)
        m_time->append(tick.label, tick.at);
    if (m_bars.buckets() > 0)
        m_time->setRange(stats::axisValue(m_bars.edges.first()), stats::axisValue(m_bars.edges.last()));
}

} // namespace quorvane

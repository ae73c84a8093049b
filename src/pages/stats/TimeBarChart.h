#pragma once

#include "core/DateTexts.h"
#include "pages/stats/TimeAxis.h"

#include <QChartView>
#include <QColor>
#include <QList>
#include <QString>

class QAreaSeries;
class QCategoryAxis;
class QLineSeries;

namespace quorvane {

// Stacked bars over time, each at its bucket's place on a time axis: buckets without data leave a gap,
// and the date labels are chosen again whenever the plot's width changes, so they never overlap.
class TimeBarChart final : public QChartView {
    Q_OBJECT
public:
    struct Series {
        QString name;
        QColor colour;
    };

    TimeBarChart(const QList<Series>& series, stats::TimeBars bars, int height, QWidget* parent = nullptr);

    const stats::TimeBars& bars() const { return m_bars; }
    // New bars in the chart shown.
    void setBars(stats::TimeBars bars);
    // The labels under the time axis, first to last.
    QStringList labels() const;

private:
    void plot();
    void relabel(double width);

    stats::TimeBars m_bars;
    DateTexts m_dates;
    QList<QLineSeries*> m_tops;
    QCategoryAxis* m_time = nullptr;
    double m_labelledWidth = -1;
};

} // namespace quorvane

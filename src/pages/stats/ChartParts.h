#pragma once

#include <QString>

class QAbstractAxis;
class QChart;
class QChartView;
class QValueAxis;
class QWidget;

// How the pages' charts look on the dark cards: no background, margins, legend or animation.
namespace quorvane::charts {

// A view of `chart`, `height` points high, drawn over the card it sits on.
QChartView* view(QChart* chart, int height, QWidget* parent);
// Gives `chartView` and its chart that look.
void present(QChartView* chartView, int height);
// Labels in the secondary colour, lines in `hairline`, labels never cut short.
void styleAxis(QAbstractAxis* axis);
// A whole-number axis from 0 to at least `largest`, titled `title`; with nothing to count, 0 alone.
QValueAxis* countAxis(qint64 largest, const QString& title);

} // namespace quorvane::charts

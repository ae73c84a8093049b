#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPainter>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace quorvane::test {

// The fastest of `runs` calls of `make`, in milliseconds, so a busy machine does not decide a printed
// figure. Only `make` is timed: what it returns is handed to `look`, then destroyed, outside the time.
template <class Make, class Look>
double fastestOf(Make make, Look look, int runs = 5)
{
    qint64 fastest = std::numeric_limits<qint64>::max();
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const auto made = make();
        fastest = std::min(fastest, timer.nsecsElapsed());
        look(*made);
    }
    return double(fastest) / 1e6;
}

// Scrolls `area` from top to bottom in 200 jumps, each timed with the painting of the part of `rows`
// then in view onto a canvas of `canvas`; prints the median, 95th percentile and slowest step.
inline void printScrollSteps(QScrollArea& area, QWidget& rows, QSize canvas)
{
    QScrollBar* bar = area.verticalScrollBar();
    QImage frame(canvas, QImage::Format_ARGB32_Premultiplied);
    QList<qint64> steps;
    QElapsedTimer timer;
    for (int value = 0; value <= bar->maximum(); value += bar->maximum() / 200) {
        timer.start();
        bar->setValue(value);
        const QRect inView(rows.mapFrom(area.viewport(), QPoint(0, 0)), area.viewport()->size());
        QPainter painter(&frame);
        rows.render(&painter, QPoint(), QRegion(inView.intersected(rows.rect())));
        painter.end();
        steps.append(timer.nsecsElapsed());
    }
    std::sort(steps.begin(), steps.end());
    qInfo("scroll steps: median %.2f ms, 95th percentile %.2f ms, slowest %.2f ms",
          double(steps.at(steps.size() / 2)) / 1e6, double(steps.at(steps.size() * 19 / 20)) / 1e6,
          double(steps.last()) / 1e6);
}

} // namespace quorvane::test

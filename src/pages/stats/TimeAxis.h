#pragma once

#include "core/DateTexts.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

// Charts over time: bars at their buckets' places, with gaps where no bucket holds data, and as many
// date labels as the plot's width holds apart.
namespace quorvane::stats {

enum class Bucket { day, week, month };

// The first day of the bucket after the one that starts on `start`.
QDate nextBucket(QDate start, Bucket bucket);

// Stacked bars over consecutive buckets: n buckets between n + 1 edges (each a bucket's first day), and
// per series one count per bucket. Every bucket between the first and the last is there, data or not.
struct TimeBars {
    Bucket bucket = Bucket::day;
    QList<QDate> edges;
    QList<QList<int>> counts;

    // The buckets from the one starting on `first` to the one starting on `last`, all counts 0.
    static TimeBars over(QDate first, QDate last, Bucket bucket, qsizetype series);
    qsizetype buckets() const { return edges.size() - 1; }
    // Adds to series `series` in the bucket starting on `start`; a day that starts no bucket is left out.
    void add(qsizetype series, QDate start, int count);
    // The highest stack.
    int tallest() const;
    bool operator==(const TimeBars&) const = default;
};

// A day's place on a chart's time axis, in days.
double axisValue(QDate day);

struct Tick {
    double at = 0; // the middle of its bucket on the time axis
    QString label;
    bool operator==(const Tick&) const = default;
};
// Labels under every k-th bucket, k the smallest of the unit's round steps that keeps neighbouring
// labels `gap` apart on a plot `width` wide, texts measured by `measure`; none reaches past the plot's
// ends. Days and weeks read "Mar 5", months "Mar"; when the buckets span more than one year, the first
// label and the first of each new year carry the year too.
QList<Tick> timeTicks(const TimeBars& bars, const DateTexts& dates, double width,
                      const std::function<double(const QString&)>& measure, double gap = 12);

} // namespace quorvane::stats

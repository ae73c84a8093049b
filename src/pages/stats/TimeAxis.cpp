/*
 * Turns counts per day, week or month into bars on a time axis and picks the date labels below
 * them. over() lays out the buckets, add() puts counts into them by their first day, and
 * timeTicks() then chooses labels for a given plot width. It tries spacings from dense to sparse:
 * every() places the labels of one spacing, fits() measures them, and the first set that fits is
 * used. Positions are in days until the plot width scales them.
 */
#include "pages/stats/TimeAxis.h"

#include <QSet>

#include <algorithm>

namespace quorvane::stats {

namespace {

// Steps that land labels on round distances: a week, a fortnight; a quarter, half a year, a year.
QList<qsizetype> roundSteps(Bucket bucket)
{
    switch (bucket) {
    case Bucket::day:
        return {1, 2, 7, 14, 28};
    case Bucket::week:
        return {1, 2, 4, 13, 26, 52};
    case Bucket::month:
        break;
    }
    return {1, 2, 3, 6, 12};
}

QString label(QDate day, Bucket bucket, bool withYear, const DateTexts& dates)
{
    if (bucket == Bucket::month)
        return withYear ? dates.shortMonthYear(day) : dates.shortMonth(day);
    return withYear ? dates.abbreviatedDate(day) : dates.monthDay(day);
}

using Measure = std::function<double(const QString&)>;

// Labels under every `step`-th bucket, from the first whose label stays inside the plot on the left to
// the last that stays inside on the right; positions on the plot are days × `perDay`.
QList<Tick> every(qsizetype step, const TimeBars& bars, const DateTexts& dates, double perDay, const Measure& measure)
{
    // The last edge only closes the last bucket, so it is not asked: daily bars ending on Dec 31
    // have an edge on Jan 1 and still stay within one year.
    const bool crossesYear = bars.edges.first().year() != bars.edges.at(bars.buckets() - 1).year();
    const double start = axisValue(bars.edges.first());
    const double end = axisValue(bars.edges.last());
    const auto middle = [&bars](qsizetype at) {
        return (axisValue(bars.edges.at(at)) + axisValue(bars.edges.at(at + 1))) / 2;
    };
    // Labels are centred on the bucket's middle. At 10 pixels a day a 40-pixel label needs 20 on
    // its left: daily buckets 0 and 1 have their middles at 5 and 15, so labelling starts at
    // bucket 2, at 25.
    qsizetype first = 0;
    while (first < bars.buckets()
           && (middle(first) - start) * perDay
                  < measure(label(bars.edges.at(first), bars.bucket, crossesYear, dates)) / 2)
        ++first;
    QList<Tick> ticks;
    QSet<QString> used;
    int year = 0;
    for (qsizetype at = first; at < bars.buckets(); at += step) {
        const QDate day = bars.edges.at(at);
        // A label met before names another year's day: it says its year.
        QString text = label(day, bars.bucket, crossesYear && day.year() != year, dates);
        if (used.contains(text))
            text = label(day, bars.bucket, true, dates);
        used.insert(text);
        year = day.year();
        ticks.append({middle(at), text});
    }
    while (!ticks.isEmpty() && (end - ticks.last().at) * perDay < measure(ticks.last().label) / 2)
        ticks.removeLast();
    return ticks;
}

// Centred neighbours each take half their width: labels 40 and 30 wide with a gap of 12 need 47
// between their middles. A lone label or none fits.
bool fits(const QList<Tick>& ticks, double perDay, const Measure& measure, double gap)
{
    for (qsizetype at = 1; at < ticks.size(); ++at) {
        const double apart = (ticks.at(at).at - ticks.at(at - 1).at) * perDay;
        if (apart < (measure(ticks.at(at - 1).label) + measure(ticks.at(at).label)) / 2 + gap)
            return false;
    }
    return true;
}

} // namespace

QDate nextBucket(QDate start, Bucket bucket)
{
    switch (bucket) {
    case Bucket::day:
        return start.addDays(1);
    case Bucket::week:
        return start.addDays(7);
    case Bucket::month:
        break;
    }
    return start.addMonths(1);
}

// Steps on from `first`, so that day must itself start a bucket. Weeks from Mar 2 to Mar 16 give
// the edges Mar 2, 9, 16 and 23, so three buckets; a `last` before `first` leaves one edge and no
// bucket.
TimeBars TimeBars::over(QDate first, QDate last, Bucket bucket, qsizetype series)
{
    TimeBars bars;
    bars.bucket = bucket;
    for (QDate day = first; day <= last; day = nextBucket(day, bucket))
        bars.edges.append(day);
    bars.edges.append(nextBucket(bars.edges.isEmpty() ? first : bars.edges.last(), bucket));
    bars.counts = QList<QList<int>>(series, QList<int>(bars.buckets(), 0));
    return bars;
}

void TimeBars::add(qsizetype series, QDate start, int count)
{
    // The search relies on rising edges and leaves out the closing one, which has no count of its
    // own.
    const auto found = std::lower_bound(edges.cbegin(), edges.cend() - 1, start);
    if (found != edges.cend() - 1 && *found == start)
        counts[series][found - edges.cbegin()] += count;
}

int TimeBars::tallest() const
{
    int tallest = 0;
    for (qsizetype at = 0; at < buckets(); ++at) {
        int stack = 0;
        for (const QList<int>& series : counts)
            stack += series.at(at);
        tallest = std::max(tallest, stack);
    }
    return tallest;
}

double axisValue(QDate day) { return double(day.toJulianDay()); }

QList<Tick> timeTicks(const TimeBars& bars, const DateTexts& dates, double width, const Measure& measure, double gap)
{
    if (bars.buckets() < 1 || width <= 0)
        return {};
    const double perDay = width / (axisValue(bars.edges.last()) - axisValue(bars.edges.first()));
    QList<qsizetype> steps = roundSteps(bars.bucket);
    // Doubling goes on until a step spans all buckets, so the last candidate gives at most one
    // label. For 100 days, 56 and 112 are added after 28.
    while (steps.last() < bars.buckets())
        steps.append(steps.last() * 2);
    for (const qsizetype step : std::as_const(steps)) {
        QList<Tick> ticks = every(step, bars, dates, perDay, measure);
        if (fits(ticks, perDay, measure, gap))
            return ticks;
    }
    return every(bars.buckets(), bars, dates, perDay, measure);
}

} // namespace quorvane::stats

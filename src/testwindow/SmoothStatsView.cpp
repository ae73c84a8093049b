/*
 * Shows leads per week, bookings by status and the count of overdue oil changes. The constructor
 * works out the figures directly, so the panels can be built from them, and a changed snapshot
 * then requests new ones. derive() takes the client's lists, has the figures made away from the
 * main thread and passes them to showFigures(). That compares them with those on show and updates
 * a chart in place, or swaps its panel when the bars or the empty state differ.
 */
#include "testwindow/SmoothStatsView.h"

#include "account/CRM.h"
#include "account/OffMainThread.h"
#include "account/Refresher.h"
#include "core/workspace/Navigation.h"
#include "core/workspace/Store.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "kit/Panel.h"
#include "pages/stats/ChartParts.h"
#include "pages/stats/TimeBarChart.h"
#include "platform/Font.h"
#include "testwindow/SmoothStats.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <memory>
#include <utility>

namespace quorvane {

namespace {

QColor secondary() { return kit::color(Tint::Secondary); }

// A bar chart of `series` over the categories, counted on the leading axis.
QChartView* barChart(QAbstractBarSeries* series, const QStringList& categories, int largest, QWidget* parent)
{
    auto* chart = new QChart;
    // attachAxis() works only between a series and an axis that are both on the chart already, so
    // each is added before it is attached. The chart takes ownership of what is added.
    chart->addSeries(series);
    auto* axis = new QBarCategoryAxis;
    axis->append(categories);
    charts::styleAxis(axis);
    axis->setGridLineVisible(false);
    chart->addAxis(axis, Qt::AlignBottom);
    series->attachAxis(axis);
    QValueAxis* counts = charts::countAxis(largest, QString());
    chart->addAxis(counts, Qt::AlignLeft);
    series->attachAxis(counts);
    return charts::view(chart, SmoothStatsView::chartHeight, parent);
}

// Gives the bars of a chart new counts, its sets and categories kept: bar i is in set i, each bar having
// a set of its own. The count axis follows the largest.
void retally(QChartView* view, const QList<int>& counts)
{
    QChart* chart = view->chart();
    auto* series = static_cast<QAbstractBarSeries*>(chart->series().constFirst());
    const QList<QBarSet*> sets = series->barSets();
    for (qsizetype at = 0; at < counts.size(); ++at) {
        QBarSet* set = sets.at(at);
        // With counts {3, 5} set 0 holds {3, 0} and set 1 holds {0, 5}. New counts {3, 6} replace
        // just the second value of set 1.
        if (set->at(at) != counts.at(at))
            set->replace(at, counts.at(at));
    }
    auto* axis = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    // A trial axis, built to learn the range and ticks these counts call for; it is freed on
    // return if the current axis matches. Taking the largest needs at least one count, and the
    // caller has one: two empty lists of statuses would have compared equal.
    std::unique_ptr<QValueAxis> wanted(charts::countAxis(*std::max_element(counts.begin(), counts.end()), QString()));
    if (axis && axis->max() == wanted->max() && axis->tickCount() == wanted->tickCount())
        return;
    if (axis) {
        // removeAxis() hands the axis back to the caller, so it has to be deleted here.
        chart->removeAxis(axis);
        delete axis;
    }
    // addAxis() makes the chart the owner; release() then stops the unique_ptr from deleting the
    // axis a second time.
    chart->addAxis(wanted.get(), Qt::AlignLeft);
    series->attachAxis(wanted.release());
}

// Every week from the first with leads to the last, the weeks without leads left empty.
stats::TimeBars leadBars(const QList<SmoothStats::WeekBar>& weeks)
{
    // Needs at least one week, which both callers check. The weeks come sorted, so the first and
    // last are the ends of the range.
    stats::TimeBars bars = stats::TimeBars::over(weeks.constFirst().week, weeks.constLast().week, stats::Bucket::week,
                                                 1);
    for (const SmoothStats::WeekBar& week : weeks)
        bars.add(0, week.week, week.leads);
    return bars;
}

} // namespace

SmoothStatsView::SmoothStatsView(CRM& crm, Store& store, QWidget* parent)
    : QWidget(parent)
    , m_crm(crm)
    , m_store(store)
    // The first frame shows the figures of the lists as they stand.
    , m_figures(SmoothStats::figures(crm.refresher().snapshot().customers, crm.refresher().snapshot().bookings,
                                     crm.refresher().snapshot().shopCustomers, Instant::now(),
                                     SmoothStats::userCalendar()))
{
    setObjectName(QStringLiteral("smooth-stats"));
    // The window scrolls its page as a whole.
    QWidget* page = this;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(20);
    // The panel functions read m_figures, so it has to be filled before this point. m_leads and
    // m_bookings are kept because showFigures() may replace those panels.
    m_leads = leadsPanel(page);
    column->addWidget(m_leads);
    auto* row = new QHBoxLayout;
    row->setSpacing(20);
    m_bookings = bookingsPanel(page);
    row->addWidget(m_bookings, 1, Qt::AlignTop);
    row->addWidget(duePanel(page), 1, Qt::AlignTop);
    column->addLayout(row);
    QLabel* caption = kit::label(
        QStringLiteral("Charts use loaded account records. Empty data is not represented as business performance."),
        appFont(12), secondary(), page);
    caption->setWordWrap(true);
    column->addWidget(caption);
    column->addStretch(1);

    connect(&crm.refresher(), &Refresher::snapshotChanged, this, [this] { m_deriveLater.request(); });
}

// Each run takes a new number, and a result is shown only if its number is still the latest. If
// run 5 starts while run 4 is working, the result of run 4 is dropped, even when it arrives last.
void SmoothStatsView::derive()
{
    derive(this, ++m_generation, m_crm.refresher().snapshot().customers, m_crm.refresher().snapshot().bookings,
           m_crm.refresher().snapshot().shopCustomers);
}

QCoro::Task<> SmoothStatsView::derive(QPointer<SmoothStatsView> self, quint64 generation, QList<CRMCustomer> customers,
                                      QList<CRMBooking> bookings, QList<ShopCustomer> shops)
{
    // The lists are shared with the client, so the worker reads them without copying them.
    auto deriving = runAway([customers = std::move(customers), bookings = std::move(bookings), shops = std::move(shops),
                             now = Instant::now(), calendar = SmoothStats::userCalendar()] {
        return SmoothStats::figures(customers, bookings, shops, now, calendar);
    });
    // The view can be destroyed while this waits. From here on it is reached only through self,
    // which is then null.
    SmoothStats::Figures figures = co_await std::move(deriving);
    if (self && self->m_generation == generation)
        self->showFigures(std::move(figures));
}

void SmoothStatsView::showFigures(SmoothStats::Figures figures)
{
    // A refresh mostly brings the figures the page shows already: then nothing is drawn again. New
    // counts over the same weeks or statuses go into the chart shown; other bars make a new chart.
    const SmoothStats::Figures shown = std::exchange(m_figures, std::move(figures));
    QWidget* page = this;
    if (m_figures.weeks != shown.weeks) {
        // The empty-list panel has no chart by this name, so the lookup gives null there. Going
        // from no leads to some, or from some to none, thus builds a new panel.
        auto* chart = m_leads->findChild<TimeBarChart*>(QStringLiteral("stats-leads-chart"));
        if (chart && !m_figures.weeks.isEmpty())
            chart->setBars(leadBars(m_figures.weeks));
        else
            replace(m_leads, leadsPanel(page));
    }
    if (m_figures.statuses != shown.statuses) {
        QChartView* chart = m_bookings->findChild<QChartView*>(QStringLiteral("stats-bookings-chart"));
        const auto sameStatus = [](const SmoothStats::StatusBar& a, const SmoothStats::StatusBar& b) {
            return a.status == b.status;
        };
        // Order counts too. Open 2, Done 1 becoming Open 3, Done 1 is a retally; Done 1, Open 3
        // needs a new chart, since its categories have moved.
        if (chart && std::ranges::equal(m_figures.statuses, shown.statuses, sameStatus)) {
            QList<int> counts;
            for (const SmoothStats::StatusBar& status : std::as_const(m_figures.statuses))
                counts.append(status.bookings);
            retally(chart, counts);
        } else {
            replace(m_bookings, bookingsPanel(page));
        }
    }
    m_overdue->setText(QString::number(m_figures.oilOverdue));
}

// replaceWidget() must search recursively because the bookings panel sits in the nested row. It
// returns the old layout item, which the caller owns and deletes. The old panel leaves the view at
// once, but its deletion waits for the event loop. The parameter refers to the member itself, so
// the last assignment lets later updates find the new panel.
void SmoothStatsView::replace(QPointer<QWidget>& shown, QWidget* panel)
{
    // Later: the old panel may hold the button whose click led here.
    delete layout()->replaceWidget(shown, panel, Qt::FindChildrenRecursively);
    shown->hide();
    shown->setParent(nullptr);
    shown->deleteLater();
    shown = panel;
}

QWidget* SmoothStatsView::emptyList(const QString& text, const QString& button, const QString& page, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(kit::label(text, appFont(13), secondary(), box));
    auto* open = new QPushButton(button, box);
    // The button's text gives the object name: "Open Leads" becomes stats-open-leads.
    open->setObjectName(QStringLiteral("stats-") + button.toLower().replace(u' ', u'-'));
    connect(open, &QPushButton::clicked, this, [this, page] { m_store.setPage(page); });
    column->addWidget(open, 0, Qt::AlignLeft);
    return box;
}

QWidget* SmoothStatsView::leadsPanel(QWidget* parent)
{
    QWidget* content = nullptr;
    if (m_figures.weeks.isEmpty()) {
        content = emptyList(QStringLiteral("No loaded leads to chart."), QStringLiteral("Open Leads"),
                            QStringLiteral("Leads"), parent);
    } else {
        content = new TimeBarChart({{QStringLiteral("Leads"), kit::blue}}, leadBars(m_figures.weeks), chartHeight,
                                   parent);
        content->setObjectName(QStringLiteral("stats-leads-chart"));
    }
    auto* panel = new Panel(QStringLiteral("Leads per week"), content, parent);
    panel->setObjectName(QStringLiteral("stats-leads"));
    return panel;
}

QWidget* SmoothStatsView::bookingsPanel(QWidget* parent)
{
    QWidget* content = nullptr;
    if (m_figures.statuses.isEmpty()) {
        content = emptyList(QStringLiteral("No loaded bookings."), QStringLiteral("Open Calendar"),
                            QStringLiteral("Calendar"), parent);
    } else {
        const QList<SmoothStats::StatusBar>& bars = m_figures.statuses;
        // One set per status, empty at the other statuses, so each bar has its own colour.
        auto* series = new QStackedBarSeries;
        QStringList categories;
        int largest = 0;
        for (qsizetype at = 0; at < bars.size(); ++at) {
            auto* set = new QBarSet(bars.at(at).status);
            // Of three statuses the second set is {0, n, 0}. Stacking adds only zeros to a bar, so
            // its height is its own count; that is also why the largest single count is enough for
            // the axis.
            for (qsizetype other = 0; other < bars.size(); ++other)
                set->append(other == at ? bars.at(at).bookings : 0);
            set->setBorderColor(Qt::transparent);
            series->append(set);
            categories.append(bars.at(at).status);
            largest = std::max(largest, bars.at(at).bookings);
        }
        content = barChart(series, categories, largest, parent);
        // showFigures() finds the chart by this name; without it every change of counts would
        // rebuild the panel.
        content->setObjectName(QStringLiteral("stats-bookings-chart"));
    }
    auto* panel = new Panel(QStringLiteral("Bookings by status"), content, parent);
    panel->setObjectName(QStringLiteral("stats-bookings"));
    return panel;
}

QWidget* SmoothStatsView::duePanel(QWidget* parent)
{
    auto* content = new QWidget(parent);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Kept in a member because showFigures() writes each new count into it; this panel is built
    // once and never replaced.
    m_overdue = kit::label(QString::number(m_figures.oilOverdue), appFont(42, QFont::Bold), kit::ink, content);
    m_overdue->setObjectName(QStringLiteral("stats-oil-overdue"));
    column->addWidget(m_overdue);
    QLabel* note = kit::label(QStringLiteral("Overdue for oil · loaded shop records only (maximum 200)"), appFont(13),
                              secondary(), content);
    note->setWordWrap(true);
    column->addWidget(note);
    auto* review = new QPushButton(QStringLiteral("Review customers"), content);
    review->setObjectName(QStringLiteral("stats-review-customers"));
    connect(review, &QPushButton::clicked, this, [this] {
        // The filter first: the page it opens reads it as it is built.
        m_store.setFilter(QStringLiteral("Shop customers"));
        m_store.setPage(pageName(Page::leads));
    });
    column->addWidget(review, 0, Qt::AlignLeft);
    auto* panel = new Panel(QStringLiteral("Shop customers due"), content, parent);
    panel->setObjectName(QStringLiteral("stats-due"));
    return panel;
}

} // namespace quorvane

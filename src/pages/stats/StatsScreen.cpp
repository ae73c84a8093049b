/*
 * Shows the client's figures as tiles and charts for a chosen period, or a sign-in prompt. A
 * period change, a change of the session's phase and a new snapshot each call
 * m_redrawLater.request(), while the constructor draws at once. redraw() computes one set of
 * figures, builds a whole new body from it with buildSignedIn(), swaps it for the old one and then
 * fills the tiles. The charts are thus rebuilt each time, whereas keyFigures() moves its strip of
 * tiles from body to body. That makes the order in redraw() matter: build, swap, delete, then set
 * the values.
 */
#include "pages/stats/StatsScreen.h"

#include "kit/Drawing.h"
#include "pages/PageContext.h"
#include "pages/stats/ChartParts.h"
#include "pages/stats/TimeBarChart.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "core/tenant/TenantStore.h"
#include "kit/ACard.h"
#include "kit/AEmpty.h"
#include "kit/AKpi.h"
#include "kit/Colors.h"
#include "kit/FoldingRow.h"
#include "kit/KitStyle.h"
#include "kit/ScreenHeader.h"
#include "kit/SegmentedPicker.h"
#include "kit/Tints.h"
#include "platform/Font.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QValueAxis>

namespace quorvane {

namespace {

QColor secondary() { return kit::color(Tint::Secondary); }

// The card's text where a chart would be, in a space of the chart's height.
QWidget* emptyChart(const QString& text, int height, QWidget* parent)
{
    QLabel* label = kit::label(text, appFont(13), secondary(), parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFixedHeight(height);
    return label;
}

QWidget* leadsAndCalls(const stats::Figures& figures, QWidget* parent)
{
    // The points decide whether there is anything to show, since the bars can't: they span every
    // bucket of the window even without a point.
    if (figures.points.isEmpty())
        return emptyChart(QStringLiteral("No leads or calls in this period."), 200, parent);
    // The two series are listed in the order of the bar indexes timeBars() fills: 0 for leads, 1
    // for calls.
    auto* chart = new TimeBarChart(
        {{QStringLiteral("Leads"), kit::blue}, {QStringLiteral("Calls"), kit::color(Tint::Green)}}, figures.bars, 220,
        parent);
    chart->setObjectName(QStringLiteral("stats-leads-and-calls-chart"));
    return chart;
}

QWidget* bookingsByStatus(const stats::Figures& figures, QWidget* parent)
{
    if (figures.groups.isEmpty())
        return emptyChart(QStringLiteral("No bookings in this period."), 200, parent);
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* ring = new QPieSeries;
    ring->setHoleSize(0.6);
    ring->setPieSize(1.0);
    for (const stats::Group& group : figures.groups) {
        QPieSlice* slice = ring->append(group.label, group.count);
        // The legend dots look up the same tint from the same label; that is what ties a sector to
        // its entry, as charts::view() hides the chart's built-in legend.
        slice->setColor(kit::color(statusTint(group.label)));
        // A border of the card's own colour parts the sectors.
        slice->setBorderColor(kit::surface);
        slice->setBorderWidth(2);
    }
    auto* chart = new QChart;
    chart->addSeries(ring);
    column->addWidget(charts::view(chart, 200, box));

    auto* legend = new QGridLayout;
    legend->setHorizontalSpacing(12);
    legend->setVerticalSpacing(6);
    for (qsizetype at = 0; at < figures.groups.size(); ++at) {
        const stats::Group& group = figures.groups.at(at);
        auto* entry = new QHBoxLayout;
        entry->setSpacing(5);
        auto* dot = new QLabel(box);
        // 14 pixels at a ratio of 2 make a dot 7 points wide that stays sharp on a dense screen;
        // the painter below works in those 7 points.
        QPixmap pixmap(7 * 2, 7 * 2);
        pixmap.setDevicePixelRatio(2);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit::color(statusTint(group.label)));
        painter.drawEllipse(QRectF(0, 0, 7, 7));
        // Closes the painter before the label gets the pixmap; otherwise it would stay active on
        // it until the end of the loop's pass.
        painter.end();
        dot->setPixmap(pixmap);
        entry->addWidget(dot);
        entry->addWidget(kit::label(group.label + QStringLiteral(" · ") + QString::number(group.count), appFont(11.5),
                                    kit::ink, box));
        entry->addStretch(1);
        // Two entries to a row: the fourth, at 3, goes to row 1, column 1.
        legend->addLayout(entry, int(at / 2), int(at % 2));
    }
    column->addLayout(legend);
    return box;
}

QWidget* dueChart(const stats::Due& due, QWidget* parent)
{
    // Horizontal bars run bottom to top, so the rows are given in reverse to read top down.
    const QList<std::pair<QString, int>> rows{{QStringLiteral("Later"), due.later},
                                              {QStringLiteral("Next 30 days"), due.soon},
                                              {QStringLiteral("Overdue"), due.overdue}};
    const QList<Tint> tints{Tint::Teal, Tint::Yellow, Tint::Orange};
    // One set per row, empty in the other rows, so each row keeps its own colour.
    auto* series = new QHorizontalStackedBarSeries;
    int largest = 0;
    for (qsizetype at = 0; at < rows.size(); ++at) {
        auto* set = new QBarSet(rows.at(at).first);
        // With 5 later, 3 soon and 2 overdue the sets are 5 0 0, 0 3 0 and 0 0 2, and stacking
        // them leaves one coloured bar per row.
        for (qsizetype other = 0; other < rows.size(); ++other)
            set->append(other == at ? rows.at(at).second : 0);
        set->setColor(kit::color(tints.at(at)));
        set->setBorderColor(Qt::transparent);
        series->append(set);
        // Each stacked bar has one part that can be above 0, so the largest row is also the
        // longest bar.
        largest = std::max(largest, rows.at(at).second);
    }
    series->setBarWidth(0.6);
    auto* chart = new QChart;
    // The series and the axes have to be in the chart before attachAxis() can join them.
    chart->addSeries(series);
    auto* labels = new QBarCategoryAxis;
    for (const auto& row : rows)
        labels->append(row.first);
    charts::styleAxis(labels);
    labels->setGridLineVisible(false);
    chart->addAxis(labels, Qt::AlignLeft);
    series->attachAxis(labels);
    QValueAxis* counts = charts::countAxis(largest, QStringLiteral("Customers"));
    chart->addAxis(counts, Qt::AlignBottom);
    series->attachAxis(counts);
    return charts::view(chart, 150, parent);
}

QWidget* usageChart(const QList<stats::Usage>& items, QWidget* parent)
{
    if (items.isEmpty())
        return emptyChart(QStringLiteral("Usage appears once invoices are linked to catalog items."), 150, parent);
    // QBarCategoryAxis drops a repeated category, so equal labels must be joined first or later
    // bars would stand against the wrong names.
    QList<stats::Usage> rows = stats::usageRows(items);
    // Horizontal rows run upwards from the bottom; reversed, the first row ends up on top.
    std::reverse(rows.begin(), rows.end());
    auto* set = new QBarSet(QStringLiteral("Customers"));
    QLinearGradient gradient(0, 0, 1, 0);
    // Measures the gradient against each bar instead of the chart, so a short bar runs from faded
    // to full blue as a long one does.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, kit::faded(kit::blue, 0.55));
    gradient.setColorAt(1, kit::blue);
    set->setBrush(gradient);
    set->setBorderColor(Qt::transparent);
    auto* labels = new QBarCategoryAxis;
    qint64 largest = 0;
    for (const stats::Usage& row : std::as_const(rows)) {
        set->append(qreal(row.customers));
        labels->append(row.label);
        largest = std::max(largest, row.customers);
    }
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    series->setBarWidth(0.6);
    auto* chart = new QChart;
    chart->addSeries(series);
    charts::styleAxis(labels);
    labels->setGridLineVisible(false);
    chart->addAxis(labels, Qt::AlignLeft);
    series->attachAxis(labels);
    QValueAxis* counts = charts::countAxis(largest, QStringLiteral("Customers"));
    chart->addAxis(counts, Qt::AlignBottom);
    series->attachAxis(counts);
    return charts::view(chart, 220, parent);
}

} // namespace

StatsScreen::StatsScreen(const PageContext& context, QWidget* parent)
    : QWidget(parent)
    , m_crm(context.crm)
    , m_tenant(context.tenant)
{
    setObjectName(QStringLiteral("stats-page"));
    auto* scroll = pageScroller(this);

    auto* page = new QWidget(scroll);
    page->setAutoFillBackground(false);
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(26, 26, 26, 26);
    m_column->setSpacing(16);
    // The labels stand in the order of periods, because the picker reports an index that is looked
    // up there.
    m_picker = new SegmentedPicker(
        {QStringLiteral("7 days"), QStringLiteral("30 days"), QStringLiteral("90 days"), QStringLiteral("1 year")}, 300,
        page);
    m_picker->setObjectName(QStringLiteral("stats-period"));
    connect(m_picker, &SegmentedPicker::chosen, this, [this](int index) { setDays(periods.at(size_t(index))); });
    m_column->addWidget(new ScreenHeader(QStringLiteral("Stats"),
                                         QStringLiteral("Live numbers from your Quorvane data."), m_picker, page));
    // Takes up the spare height below, so the header and the body stay at the top. redraw() puts
    // the body before it, at index 1.
    m_column->addStretch(1);
    scroll->setWidget(page);

    connect(&context.crm.session(), &AccountSession::phaseChanged, this, [this] { m_redrawLater.request(); });
    connect(&context.crm.refresher(), &Refresher::snapshotChanged, this, [this] { m_redrawLater.request(); });
    showDays();
    redraw();
}

void StatsScreen::setDays(int days)
{
    if (days == m_days)
        return;
    m_days = days;
    showDays();
    m_redrawLater.request();
}

void StatsScreen::showDays()
{
    // A period that isn't in periods is passed on as -1, not as the index of some other segment.
    const auto at = std::find(periods.begin(), periods.end(), m_days);
    m_picker->setCurrent(at == periods.end() ? -1 : int(at - periods.begin()));
}

stats::Figures StatsScreen::figures() const
{
    // The clock and the calendar are read anew on each call, so the window moves on with each
    // signed-in redraw.
    return stats::figures(ClientData::of(m_crm), m_days, Instant::now(), stats::Calendar::system());
}

void StatsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The stored preference replaces whatever period the page had, each time it is shown; an
    // unchanged one stops in setDays().
    setDays(int(m_tenant.data().preferences.statsDays));
}

void StatsScreen::redraw()
{
    QWidget* body = nullptr;
    std::optional<stats::Figures> now;
    // The figures are worked out once here and used twice, for the body and for the tiles, so both
    // describe the same moment.
    if (m_crm.session().phase() == CRMPhase::signedIn) {
        now = figures();
        body = buildSignedIn(*now);
    } else {
        body = new ACard(
            QString(), QString(), 20,
            new AEmpty(QStringLiteral("chart.xyaxis.line"), QStringLiteral("Sign in to see your stats"),
                       QStringLiteral("Charts are built from your live leads, calls, bookings and customers.")));
        body->setObjectName(QStringLiteral("stats-signed-out"));
    }
    // The new body exists by now. In a signed-in redraw it has already taken over the tile strip,
    // so deleting the old body can't take the tiles with it.
    if (m_body) {
        // replaceWidget() hands back the old layout item, which is the caller's to delete; the old
        // widget itself is left alive and goes on the next line.
        delete m_column->replaceWidget(m_body, body);
        delete m_body;
    } else {
        m_column->insertWidget(1, body);
    }
    m_body = body;
    // Set once the tiles stand in the page, so that the figures that changed roll.
    if (now)
        showKeyFigures(*now);
}

QWidget* StatsScreen::keyFigures(QWidget* body)
{
    // An existing strip is reused, so its tiles still hold their last values when setValue()
    // brings the new ones.
    if (!m_keyFigures) {
        m_keyFigures = new QWidget;
        auto* tiles = new QHBoxLayout(m_keyFigures);
        tiles->setContentsMargins(0, 0, 0, 0);
        tiles->setSpacing(12);
        const auto tile = [&](const QString& label, const QString& icon, const QColor& tint, const QString& note) {
            auto* kpi = new AKpi(label, QString(), icon, tint, note, m_keyFigures);
            tiles->addWidget(kpi);
            return kpi;
        };
        // showKeyFigures() finds the tiles by this order, so the two have to change together.
        m_tiles = {tile(QStringLiteral("New leads"), QStringLiteral("person.badge.plus"), kit::blue, QString()),
                   tile(QStringLiteral("Calls answered"), QStringLiteral("phone.fill"), kit::color(Tint::Green), {}),
                   tile(QStringLiteral("Bookings"), QStringLiteral("calendar"), kit::color(Tint::Orange), {}),
                   tile(QStringLiteral("Customers due"), QStringLiteral("wrench.adjustable"), kit::color(Tint::Yellow),
                        QStringLiteral("0 overdue"))};
    }
    // Changing the parent hides a widget, hence the show() after it.
    m_keyFigures->setParent(body);
    m_keyFigures->show();
    return m_keyFigures;
}

void StatsScreen::showKeyFigures(const stats::Figures& figures)
{
    m_tiles[0]->setValue(QString::number(figures.leads));
    m_tiles[1]->setValue(QString::number(figures.calls));
    m_tiles[2]->setValue(QString::number(figures.bookings));
    // Overdue customers are part of this number: 4 overdue and 6 soon read 10, with the note
    // naming the 4.
    m_tiles[3]->setValue(QString::number(figures.due.overdue + figures.due.soon));
    m_tiles[3]->setNote(QStringLiteral("%1 overdue").arg(figures.due.overdue));
}

QWidget* StatsScreen::buildSignedIn(const stats::Figures& figures)
{
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("stats-signed-in"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    column->addWidget(keyFigures(body));

    // On a narrow page each pair of cards stands one above the other.
    auto* chartRow = new FoldingRow(body);
    QBoxLayout* charts = chartRow->row();
    charts->setSpacing(12);
    auto* leads = new ACard(QStringLiteral("Leads and calls"), QString(), 20, leadsAndCalls(figures, nullptr), body);
    leads->setObjectName(QStringLiteral("stats-leads-and-calls"));
    charts->addWidget(leads, 1, Qt::AlignTop);
    auto* statuses = new ACard(QStringLiteral("Bookings by status"), QString(), 20, bookingsByStatus(figures, nullptr),
                               body);
    statuses->setObjectName(QStringLiteral("stats-bookings-by-status"));
    // A fixed width with no stretch leaves the rest of an unfolded row to the leads card.
    statuses->setFixedWidth(320);
    charts->addWidget(statuses, 0, Qt::AlignTop);
    column->addWidget(chartRow);

    auto* customerRow = new FoldingRow(body);
    QBoxLayout* customers = customerRow->row();
    customers->setSpacing(12);
    // The total in the subtitle equals the three bars added up, since dueCounts() puts each
    // customer in one of them.
    auto* due = new ACard(QStringLiteral("Existing customers by service due date"),
                          QStringLiteral("%1 customers from ALLDATA").arg(figures.shopCustomers), 20,
                          dueChart(figures.due, nullptr), body);
    due->setObjectName(QStringLiteral("stats-due"));
    customers->addWidget(due, 1, Qt::AlignTop);
    auto* usage = new ACard(QStringLiteral("Most-used services"), QStringLiteral("Customers per catalog item"), 20,
                            usageChart(figures.usage, nullptr), body);
    usage->setObjectName(QStringLiteral("stats-usage"));
    customers->addWidget(usage, 1, Qt::AlignTop);
    column->addWidget(customerRow);
    return body;
}

} // namespace quorvane

/*
 * Builds the calendar's main panel: a header with the period title and a colour legend, and below
 * it a stack holding the week grid and the month grid. The constructor makes both grids once and
 * forwards their booking signals as the panel's own, so a listener need not know which grid was
 * clicked. Afterwards `present` is the entry point: it writes the title, hands the rules to the
 * grid the mode calls for and raises that grid.
 */
#include "pages/calendar/CalendarGridPanel.h"

#include "kit/Colors.h"
#include "kit/FoldingRow.h"
#include "kit/KitStyle.h"
#include "kit/Tints.h"
#include "pages/calendar/CalendarMonthGrid.h"
#include "pages/calendar/CalendarPaint.h"
#include "pages/calendar/CalendarWeekGrid.h"
#include "platform/Font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// The pixmap is allocated in device pixels and then told its ratio, so drawing stays in 10 by 10
// logical units: at ratio 2 it holds 20 by 20 pixels. Painting ends before the label takes the
// pixmap.
QLabel* swatch(const QColor& colour, QWidget* parent)
{
    const qreal ratio = parent->devicePixelRatioF();
    QPixmap square(QSize(10, 10) * ratio);
    square.setDevicePixelRatio(ratio);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(0, 0, 10, 10), 2, 2);
    painter.end();
    auto* label = new QLabel(parent);
    label->setPixmap(square);
    return label;
}

} // namespace

CalendarGridPanel::CalendarGridPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("calendar-grid-panel"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // On a narrow page the legend goes under the title.
    auto* header = new FoldingRow(this);
    m_title = kit::label(QString(), appFont(17, QFont::Bold), kit::ink, header);
    m_title->setObjectName(QStringLiteral("calendar-title"));
    header->row()->addWidget(m_title, 0, Qt::AlignBaseline);
    header->row()->addStretch(1);
    auto* legend = new QWidget(header);
    auto* legendRow = new QHBoxLayout(legend);
    legendRow->setContentsMargins(0, 0, 0, 0);
    legendRow->setSpacing(0);
    // These words are both the visible text and the key passed to `statusTint`, so changing or
    // translating one here also changes which tint is looked up.
    const QStringList words{QStringLiteral("Requested"), QStringLiteral("Confirmed"), QStringLiteral("Completed"),
                            QStringLiteral("Cancelled")};
    for (const QString& word : words) {
        if (word != words.first())
            legendRow->addSpacing(12);
        legendRow->addWidget(swatch(kit::color(statusTint(word)), legend), 0, Qt::AlignVCenter);
        legendRow->addSpacing(5);
        legendRow->addWidget(kit::label(word, appFont(11), calendarpaint::secondary(), legend), 0, Qt::AlignVCenter);
    }
    legendRow->addStretch(1);
    header->row()->addWidget(legend);
    column->addWidget(header);

    m_grids = new QStackedWidget(this);
    m_week = new CalendarWeekGrid(m_grids);
    m_month = new CalendarMonthGrid(m_grids);
    m_grids->addWidget(m_week);
    m_grids->addWidget(m_month);
    column->addWidget(m_grids, 1);
    connect(m_week, &CalendarWeekGrid::bookingChosen, this, &CalendarGridPanel::bookingChosen);
    connect(m_month, &CalendarMonthGrid::bookingChosen, this, &CalendarGridPanel::bookingChosen);
}

void CalendarGridPanel::present(const CalendarRules& rules)
{
    m_title->setText(rules.title());
    // The grid that is not shown keeps its earlier content; it is filled before it is raised, so a
    // mode switch does not show an old period.
    if (rules.state().showsMonth()) {
        m_month->present(rules);
        m_grids->setCurrentWidget(m_month);
    } else {
        m_week->present(rules);
        m_grids->setCurrentWidget(m_week);
    }
}

} // namespace quorvane

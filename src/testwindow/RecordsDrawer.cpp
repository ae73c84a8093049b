/*
 * Builds a fixed column, a title row above a scroll area, and refills the scrolled lines for each
 * record. Both show methods follow one order: start() empties the lines and sets the title, the
 * record's own lines follow, and finish() closes with the footer. Text lines go through addLine(),
 * which adds to m_lines or to the nested block of one invoice.
 */
#include "testwindow/RecordsDrawer.h"

#include "kit/ADrawer.h"
#include "kit/Colors.h"
#include "kit/Drawing.h"
#include "kit/KitStyle.h"
#include "kit/SkeletonRows.h"
#include "platform/Font.h"
#include "testwindow/RecordsRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

RecordsDrawer::RecordsDrawer(std::function<void()> close, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("records-drawer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    m_title = kit::label(QString(), appFont(17, QFont::Bold), kit::ink, this);
    m_title->setObjectName(QStringLiteral("records-drawer-title"));
    m_title->setWordWrap(true);
    header->addWidget(m_title, 1);
    QToolButton* closeButton = ADrawer::closeButton(QStringLiteral("records-drawer-close"), this);
    // The connection holds the callback, so no member is needed; with this as context it ends with
    // the drawer.
    connect(closeButton, &QToolButton::clicked, this, std::move(close));
    header->addWidget(closeButton, 0, Qt::AlignTop);
    column->addLayout(header);

    // A long invoice history scrolls under the fixed header.
    auto* scroll = new QScrollArea(this);
    // The body follows the viewport's width, so long lines wrap instead of running out of reach
    // with the horizontal bar off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget(scroll);
    m_lines = new QVBoxLayout(body);
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(10);
    scroll->setWidget(body);
    // The panel shows through; setWidget() turned the fill on.
    body->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
}

QLabel* RecordsDrawer::addLine(const QString& text, const QFont& font, const QColor& colour, QVBoxLayout* into)
{
    // The label gets no parent here: the layout gives it one, for an invoice block once that joins
    // m_lines.
    QLabel* line = kit::label(text, font, colour);
    line->setWordWrap(true);
    into->addWidget(line);
    return line;
}

void RecordsDrawer::start(const QString& title, const QStringList& lines)
{
    // m_lines still holds the previous record's footer and stretch, so it is cleared before
    // anything is added.
    clearLayout(m_lines);
    m_title->setText(title);
    for (const QString& line : lines)
        addLine(line, appFont(13), kit::ink, m_lines);
}

void RecordsDrawer::showLead(const CRMCustomer& lead)
{
    start(records::drawerTitle(lead, std::nullopt), records::leadDetail(lead));
    finish();
}

void RecordsDrawer::showShop(const ShopCustomer& shop, const std::optional<ShopDetail>& detail, const QString& issue)
{
    start(records::drawerTitle(std::nullopt, shop), records::shopDetail(shop));
    // Detail and issue are independent: with both, the history comes first and the issue under it;
    // with neither, the record counts as still loading.
    if (detail) {
        addHistory(*detail);
    } else if (issue.isEmpty()) {
        auto* loading = new SkeletonRows;
        loading->setObjectName(QStringLiteral("records-drawer-loading"));
        m_lines->addWidget(loading);
    }
    if (!issue.isEmpty())
        addLine(issue, appFont(13), kit::color(Tint::Orange), m_lines)
            ->setObjectName(QStringLiteral("records-drawer-issue"));
    finish();
}

void RecordsDrawer::finish()
{
    addLine(QStringLiteral("Account record · read-only"), appFont(12), kit::color(Tint::Secondary), m_lines);
    // The stretch takes the spare height, which keeps a short record's lines together at the top.
    m_lines->addStretch(1);
}

void RecordsDrawer::addHistory(const ShopDetail& detail)
{
    for (const ShopVehicle& vehicle : detail.vehicles)
        addLine(records::vehicleText(vehicle), appFont(13), kit::ink, m_lines);
    for (const ShopDetail::Visit& visit : detail.visits) {
        // Lines within an invoice sit 6 apart, against 10 between the entries of m_lines, so each
        // invoice reads as a group.
        auto* block = new QVBoxLayout;
        block->setSpacing(6);
        addLine(QStringLiteral("Invoice ") + visit.invoice_no, appFont(13, QFont::Bold), kit::ink, block);
        addLine(visit.invoice_date, appFont(13), kit::color(Tint::Secondary), block);
        for (const ShopDetail::Line& line : visit.lines)
            addLine(line.description, appFont(12), kit::ink, block);
        m_lines->addLayout(block);
    }
}

} // namespace quorvane

#pragma once

#include "kit/RedrawOnce.h"
#include "testwindow/SmoothStats.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

class QLabel;
class QVBoxLayout;

namespace quorvane {

class CRM;
class Store;

// The test window's Stats page: leads per week, bookings by status and the shop customers overdue for
// an oil change, from the lists the client holds, each with a button to the page that works on them.
// It never asks the server. Its figures are derived again, away from the main thread, when a list
// changes, and only a panel whose figures changed is drawn again.
class SmoothStatsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int chartHeight = 180;

    SmoothStatsView(CRM& crm, Store& store, QWidget* parent = nullptr);

private:
    void derive();
    static QCoro::Task<> derive(QPointer<SmoothStatsView> self, quint64 generation, QList<CRMCustomer> customers,
                                QList<CRMBooking> bookings, QList<ShopCustomer> shops);
    void showFigures(SmoothStats::Figures figures);
    QWidget* leadsPanel(QWidget* parent);
    QWidget* bookingsPanel(QWidget* parent);
    QWidget* duePanel(QWidget* parent);
    // The empty-list text with its button to `page`.
    QWidget* emptyList(const QString& text, const QString& button, const QString& page, QWidget* parent);
    // Puts `panel` where `shown` stands and lets the old one go.
    void replace(QPointer<QWidget>& shown, QWidget* panel);

    CRM& m_crm;
    Store& m_store;
    SmoothStats::Figures m_figures;
    // Renewed by every derivation asked for: only the newest figures are shown.
    quint64 m_generation = 0;
    RedrawOnce m_deriveLater{this, [this] { derive(); }};
    QPointer<QWidget> m_leads;
    QPointer<QWidget> m_bookings;
    QLabel* m_overdue = nullptr;
};

} // namespace quorvane

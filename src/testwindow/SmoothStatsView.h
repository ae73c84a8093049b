#pragma once

#include "kit/RedrawOnce.h"

#include <QWidget>

class QVBoxLayout;

namespace quorvane {

class CRM;
class Store;

// The test window's Stats page: leads per week, bookings by status and the shop customers overdue for
// an oil change, from the lists the client holds, each with a button to the page that works on them.
// It stores nothing and never asks the server; every figure is derived again when a list changes.
class SmoothStatsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int chartHeight = 180;

    SmoothStatsView(CRM& crm, Store& store, QWidget* parent = nullptr);

private:
    void redraw();
    QWidget* leadsPanel(QWidget* parent);
    QWidget* bookingsPanel(QWidget* parent);
    QWidget* duePanel(QWidget* parent);
    // The empty-list text with its button to `page`.
    QWidget* emptyList(const QString& text, const QString& button, const QString& page, QWidget* parent);

    CRM& m_crm;
    Store& m_store;
    RedrawOnce m_redrawLater{this, [this] { redraw(); }};
    QVBoxLayout* m_body = nullptr;
};

} // namespace quorvane

#pragma once

#include "kit/RedrawOnce.h"
#include "pages/stats/StatsRules.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QVBoxLayout;

namespace quorvane {

class AKpi;
class CRM;
class SegmentedPicker;
class TenantStore;

// The Stats page: tiles and charts of the client's leads, calls, bookings, shop customers and catalogue
// over a period. It only reads; every figure is derived again whenever a list it reads or the period
// changes. Each showing starts on the account's preferred period.
class StatsScreen final : public QWidget {
    Q_OBJECT
public:
    // The periods of the picker, in days.
    static constexpr std::array<int, 4> periods{7, 30, 90, 365};

    StatsScreen(CRM& crm, TenantStore& tenant, QWidget* parent = nullptr);

    int days() const { return m_days; }
    // For this showing only; the preference stays as it is.
    void setDays(int days);
    // What the page shows at this moment.
    stats::Figures figures() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showDays();
    void redraw();
    QWidget* buildSignedIn(const stats::Figures& figures);
    // The key figures: one row of tiles that moves from body to body, so a figure that changes rolls.
    QWidget* keyFigures(QWidget* body);
    void showKeyFigures(const stats::Figures& figures);

    CRM& m_crm;
    TenantStore& m_tenant;
    int m_days = 30;
    RedrawOnce m_redrawLater{this, [this] { redraw(); }};
    SegmentedPicker* m_picker = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    QPointer<QWidget> m_keyFigures;
    std::array<AKpi*, 4> m_tiles{};
};

} // namespace quorvane

#pragma once

#include "account/CRMRecords.h"

#include <QWidget>

#include <functional>

namespace quorvane {

class ADrawer;
class CRM;

// The read-only detail drawer of one booking: status, service, times and, when the customer is loaded,
// phone and e-mail. The customer rows follow the client's customer list while the drawer is open.
class BookingDrawer final : public QWidget {
    Q_OBJECT
public:
    BookingDrawer(CRMBooking booking, std::function<void()> close, const CRM& crm, QWidget* parent = nullptr);
    const CRMBooking& booking() const { return m_booking; }

private:
    void rebuild();

    CRMBooking m_booking;
    std::function<void()> m_close;
    const CRM& m_crm;
    ADrawer* m_drawer = nullptr;
};

} // namespace quorvane

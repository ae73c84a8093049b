#pragma once

#include "pages/calendar/CalendarBook.h"

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <memory>

namespace quorvane {

class CRM;
class TenantStore;

// The Calendar page's book of the client's bookings, kept beside the client for as long as it lives and
// made again away from the main thread whenever the bookings or the preferences' zone change, also while
// no Calendar page is shown: a page that comes into view draws at once from what the last refresh made.
class CalendarBookKeeper final : public QObject {
    Q_OBJECT
public:
    // The keeper of the client's bookings in the zone of `tenant`'s preferences, made on first use.
    static CalendarBookKeeper& of(CRM& crm, TenantStore& tenant);

    // The newest book made. While a newer list is being made into one, it is that of the list before;
    // when there is none in the zone the preferences name now, it is made here and at once.
    std::shared_ptr<const CalendarBook> book();

Q_SIGNALS:
    // A newer book took the place of the last.
    void prepared();

private:
    CalendarBookKeeper(CRM& crm, TenantStore& tenant);
    QString zone() const;
    // Starts a book of the client's bookings in the preferences' zone, unless the newest book or the one
    // being made is of them.
    void prepare();
    static QCoro::Task<> make(QPointer<CalendarBookKeeper> keeper, quint64 generation, CRMSnapshot::Bookings bookings,
                              QString zone);

    CRM& m_crm;
    QPointer<TenantStore> m_tenant;
    std::shared_ptr<const CalendarBook> m_book;
    // What is being made, if anything: a later start or a book made here supersedes it.
    quint64 m_generation = 0;
    std::optional<std::pair<CRMSnapshot::Bookings, QString>> m_making;
};

} // namespace quorvane

/*
 * Keeps one book per client current: changes of snapshot or tenant data lead to prepare(), which
 * starts make(), which swaps the result in and emits prepared(). book() makes one itself when the
 * zone does not match. m_generation ties these paths together, as a result whose number is no
 * longer the latest is discarded.
 */
#include "pages/calendar/CalendarBookKeeper.h"

#include "account/CRM.h"
#include "account/OffMainThread.h"
#include "account/Refresher.h"
#include "core/tenant/TenantStore.h"

namespace quorvane {

CalendarBookKeeper& CalendarBookKeeper::of(CRM& crm, TenantStore& tenant)
{
    if (auto* kept = crm.findChild<CalendarBookKeeper*>(QString(), Qt::FindDirectChildrenOnly))
        return *kept;
    // The client becomes the parent, so the next call finds this keeper and it is deleted with the
    // client.
    return *new CalendarBookKeeper(crm, tenant);
}

CalendarBookKeeper::CalendarBookKeeper(CRM& crm, TenantStore& tenant)
    : QObject(&crm)
    , m_crm(crm)
    , m_tenant(&tenant)
{
    connect(&crm.refresher(), &Refresher::snapshotChanged, this, &CalendarBookKeeper::prepare);
    connect(&tenant, &TenantStore::dataChanged, this, &CalendarBookKeeper::prepare);
    prepare();
}

QString CalendarBookKeeper::zone() const { return m_tenant ? m_tenant->data().preferences.timezone : QString(); }

std::shared_ptr<const CalendarBook> CalendarBookKeeper::book()
{
    const QString now = zone();
    if (!m_book || m_book->zone() != now) {
        // A run still under way now carries an old number and is dropped when it finishes.
        ++m_generation;
        m_making.reset();
        releaseAway(
            std::exchange(m_book, std::make_shared<const CalendarBook>(m_crm.refresher().snapshot().bookings, now)));
    }
    return m_book;
}

void CalendarBookKeeper::prepare()
{
    const CRMSnapshot::Bookings& bookings = m_crm.refresher().snapshot().bookings;
    const QString now = zone();
    const auto madeOf = [&](const CRMSnapshot::Bookings& list, const QString& listZone) {
        return list.isSharedWith(bookings) && listZone == now;
    };
    // A run under way is compared in preference to the finished book, as it will replace that
    // book.
    if (m_making ? madeOf(m_making->first, m_making->second) : m_book && m_book->holds(bookings, now))
        return;
    m_making.emplace(bookings, now);
    make(this, ++m_generation, bookings, now);
}

QCoro::Task<> CalendarBookKeeper::make(QPointer<CalendarBookKeeper> keeper, quint64 generation,
                                       CRMSnapshot::Bookings bookings, QString zone)
{
    // The task is made outside the co_await expression (see runAway()).
    auto making = runAway([bookings = std::move(bookings), zone = std::move(zone), display = DateTexts()] {
        return std::make_shared<const CalendarBook>(bookings, zone, display);
    });
    // The wait may outlive the keeper, so a QPointer is held and tested before the number is read.
    std::shared_ptr<const CalendarBook> made = co_await std::move(making);
    // A newer list or zone is being made, or was made here meanwhile.
    if (!keeper || generation != keeper->m_generation) {
        releaseAway(std::move(made));
        co_return;
    }
    keeper->m_making.reset();
    releaseAway(std::exchange(keeper->m_book, std::move(made)));
    Q_EMIT keeper->prepared();
}

} // namespace quorvane

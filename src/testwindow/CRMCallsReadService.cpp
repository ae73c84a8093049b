/*
 * Reads calls, customers and recordings through the CRM client: most reads are a typed get() on a
 * fixed or built path, while recordings go through the client's recordings().
 */
#include "testwindow/CRMCallsReadService.h"

#include "account/CRM.h"
#include "account/RecordingPlayer.h"
#include "core/Uuid.h"

namespace quorvane {

QString CRMCallsReadService::callPath(const QString& id)
{
    // Checked before the path is built, so text with a slash, for example, never becomes part of
    // it; the error reaches whoever awaits detail() or transcript().
    if (!Uuid::isValid(id))
        throw CRMError::invalidID();
    return QStringLiteral("/calls/") + id;
}

QCoro::Task<QList<CRMCall>> CRMCallsReadService::calls()
{
    co_return co_await m_crm->get<QList<CRMCall>>(QStringLiteral("/calls"));
}

QCoro::Task<QList<CRMCustomer>> CRMCallsReadService::customers()
{
    co_return co_await m_crm->get<QList<CRMCustomer>>(QStringLiteral("/customers"));
}

QCoro::Task<CRMCallDetail> CRMCallsReadService::detail(QString id)
{
    co_return co_await m_crm->get<CRMCallDetail>(callPath(id));
}

QCoro::Task<QList<CRMSegment>> CRMCallsReadService::transcript(QString id)
{
    co_return co_await m_crm->get<QList<CRMSegment>>(callPath(id) + QStringLiteral("/transcript"));
}

QCoro::Task<QByteArray> CRMCallsReadService::recording(QString id)
{
    co_return co_await m_crm->recordings().fetchRecording(std::move(id));
}

} // namespace quorvane

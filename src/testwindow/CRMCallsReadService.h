#pragma once

#include "testwindow/CallsReadService.h"

namespace quorvane {

class CRM;

// The signed-in account's calls, read through the shared client. Adds nothing of its own: no cache, no
// retry, and every CRMError of the client reaches the caller as it was thrown.
class CRMCallsReadService final : public CallsReadService {
public:
    // The client lives for the whole process; it is not owned here.
    explicit CRMCallsReadService(CRM& crm)
        : m_crm(&crm)
    {
    }

    QCoro::Task<QList<CRMCall>> calls() override;
    QCoro::Task<QList<CRMCustomer>> customers() override;
    QCoro::Task<CRMCallDetail> detail(QString id) override;
    QCoro::Task<QList<CRMSegment>> transcript(QString id) override;
    QCoro::Task<QByteArray> recording(QString id) override;

private:
    // The path of one call; the identifier goes into it only as a UUID text.
    static QString callPath(const QString& id);

    CRM* m_crm;
};

} // namespace quorvane

#pragma once

#include "account/CRMRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

namespace quorvane {

// Everything the calls workspace reads, from the account server or from the SAMPLE fixtures. Failures
// are thrown as CRMError; every operation starts and ends on the main thread.
class CallsReadService {
public:
    virtual ~CallsReadService() = default;

    virtual QCoro::Task<QList<CRMCall>> calls() = 0;
    virtual QCoro::Task<QList<CRMCustomer>> customers() = 0;
    virtual QCoro::Task<CRMCallDetail> detail(QString id) = 0;
    virtual QCoro::Task<QList<CRMSegment>> transcript(QString id) = 0;
    virtual QCoro::Task<QByteArray> recording(QString id) = 0;

protected:
    CallsReadService() = default;
    CallsReadService(const CallsReadService&) = default;
    CallsReadService& operator=(const CallsReadService&) = default;
};

} // namespace quorvane

/*
 * Holds a status text and a busy flag and signals a change only when a setter receives a different
 * value.
 */
#include "account/web/CloudSync.h"

namespace quorvane {

CloudSync::CloudSync(QObject* parent)
    : QObject(parent)
{
}

void CloudSync::setStatus(const QString& status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void CloudSync::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

} // namespace quorvane

#pragma once

#include "account/web/QuorvaneTransport.h"

#include <QObject>
#include <QString>

namespace quorvane {

// The visible state of a cloud synchronisation and the redirect guard its transfers use.
class CloudSync final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(bool busy READ isBusy WRITE setBusy NOTIFY busyChanged)
public:
    explicit CloudSync(QObject* parent = nullptr);

    QString status() const { return m_status; }
    void setStatus(const QString& status);
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);
    const QuorvaneTransport& guardDelegate() const { return m_guardDelegate; }

Q_SIGNALS:
    void statusChanged();
    void busyChanged();

private:
    QString m_status;
    bool m_busy = false;
    QuorvaneTransport m_guardDelegate;
};

} // namespace quorvane

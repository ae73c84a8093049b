#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace quorvane {

class CRM;
class Store;

// Keeps a window on the signed-in identity (identity()): once started, every input of it is watched (the
// client's phase, base address and e-mail, the local business) and only a changed result switches.
class IdentityFollower final : public QObject {
    Q_OBJECT
public:
    using Switch = std::function<void(const QString& identity)>;

    IdentityFollower(CRM& crm, Store& store, Switch switched, QObject* parent = nullptr);

    // The identity the inputs give now.
    QString active() const;
    // The first call switches to the active identity and returns true; later calls do nothing.
    bool start();

private:
    void follow();

    CRM& m_crm;
    Store& m_store;
    Switch m_switched;
    QString m_identity;
    bool m_started = false;
};

} // namespace quorvane

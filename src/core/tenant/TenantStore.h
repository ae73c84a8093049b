#pragma once

#include "core/tenant/TenantWorkspace.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace quorvane {

class Vault;

// The observable owner of the active account's preferences and approved catalogue. Every change is
// made on a copy, the copy's preferences are checked, the copy is sealed, and only then is it published;
// failures become the sentence in `error` and leave the published and stored data as they were.
// Lives on the main thread; loading and saving are synchronous.
class TenantStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(quorvane::TenantWorkspace data READ data NOTIFY dataChanged)
    Q_PROPERTY(QString identity READ identity NOTIFY identityChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(std::optional<QString> error READ error WRITE setError NOTIFY errorChanged)
    Q_PROPERTY(QString notice READ notice WRITE setNotice NOTIFY noticeChanged)
    Q_PROPERTY(QString settingsTab READ settingsTab WRITE setSettingsTab NOTIFY settingsTabChanged)

public:
    // A change of the workspace copy; it may throw to refuse.
    using Change = std::function<void(TenantWorkspace&)>;

    explicit TenantStore(QObject* parent = nullptr);

    const TenantWorkspace& data() const { return m_data; }
    const QString& identity() const { return m_identity; }
    // True once the identity's record was read (or found absent); changes are refused while false.
    bool ready() const { return m_ready; }
    // The last failure's sentence; nothing when there is none.
    const std::optional<QString>& error() const { return m_error; }
    void setError(const std::optional<QString>& error);
    // The last confirmation.
    const QString& notice() const { return m_notice; }
    void setNotice(const QString& notice);
    // The preferences panel's tab on show.
    const QString& settingsTab() const { return m_settingsTab; }
    void setSettingsTab(const QString& tab);

    // Opens the identity's record in `vault` (shared, not owned; null when local storage is locked).
    // Does nothing at all when `identity` is the one already active.
    void activate(const QString& identity, Vault* vault);
    // Applies, validates, saves and publishes; false with `error` set when any step fails.
    bool update(const Change& change);
    // Approves a batch through update() and confirms how many entries were added and skipped.
    bool approve(const QList<CatalogueEntry>& batch);

    // "tenant-" + the lower-case hex SHA-256 of the identity text.
    static QString recordName(const QString& identity);

Q_SIGNALS:
    void dataChanged(const quorvane::TenantWorkspace& data);
    void identityChanged(const QString& identity);
    void readyChanged(bool ready);
    void errorChanged(const std::optional<QString>& error);
    void noticeChanged(const QString& notice);
    void settingsTabChanged(const QString& tab);

private:
    void setData(const TenantWorkspace& data);
    void setReady(bool ready);

    TenantWorkspace m_data;
    QString m_identity;
    bool m_ready = false;
    std::optional<QString> m_error;
    QString m_notice;
    QString m_settingsTab;
    Vault* m_vault = nullptr;
    QString m_record;
};

} // namespace quorvane

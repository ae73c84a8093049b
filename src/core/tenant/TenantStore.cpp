/*
 * Holds one account's workspace in memory and keeps it in step with its vault record. activate()
 * switches accounts, resets the published state and loads the record; update() changes a copy,
 * saves it and only then publishes it, and approve() builds on update(). m_ready guards this:
 * until a load succeeds, update() refuses to write.
 */
#include "core/tenant/TenantStore.h"

#include "core/Digest.h"
#include "core/Error.h"
#include "core/Vault.h"

#include <exception>

namespace quorvane {

namespace {

const QString defaultTab = QStringLiteral("Account");

QString descriptionOf(const std::exception& failure)
{
    if (const auto* error = dynamic_cast<const Error*>(&failure))
        return error->description();
    return QString::fromLocal8Bit(failure.what());
}

QString itemsText(qsizetype count, const char* singular)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(singular)
           + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

TenantStore::TenantStore(QObject* parent)
    : QObject(parent)
    , m_settingsTab(defaultTab)
{
}

QString TenantStore::recordName(const QString& identity) { return QStringLiteral("tenant-") + sha256Hex(identity); }

// Like the other setters, stores before it emits, so a slot that reads the store sees the new
// value, and stays silent when nothing changed.
void TenantStore::setData(const TenantWorkspace& data)
{
    if (m_data == data)
        return;
    m_data = data;
    Q_EMIT dataChanged(m_data);
}

void TenantStore::setReady(bool ready)
{
    if (m_ready == ready)
        return;
    m_ready = ready;
    Q_EMIT readyChanged(m_ready);
}

void TenantStore::setError(const std::optional<QString>& error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged(m_error);
}

void TenantStore::setNotice(const QString& notice)
{
    if (m_notice == notice)
        return;
    m_notice = notice;
    Q_EMIT noticeChanged(m_notice);
}

void TenantStore::setSettingsTab(const QString& tab)
{
    if (m_settingsTab == tab)
        return;
    m_settingsTab = tab;
    Q_EMIT settingsTabChanged(m_settingsTab);
}

void TenantStore::activate(const QString& identity, Vault* vault)
{
    if (identity == m_identity)
        return;
    m_identity = identity;
    Q_EMIT identityChanged(m_identity);
    m_vault = vault;
    // Ready drops before the data is blanked: m_record still names the previous record here, and
    // an update() from a dataChanged slot would otherwise save over it.
    setReady(false);
    setData(TenantWorkspace());
    setError(std::nullopt);
    setNotice(QString());
    setSettingsTab(defaultTab);
    m_record = recordName(identity);

    const QString unopened = QStringLiteral("Could not open this account's local data. Existing files are preserved.");
    if (!m_vault) {
        setError(unopened);
        return;
    }
    try {
        // An absent record is written by the first successful change, not now.
        setData(m_vault->load<TenantWorkspace>(m_record).value_or(TenantWorkspace()));
    } catch (const std::exception&) {
        // The store stays not ready, so no later update() can replace a record that failed to load
        // with a blank one.
        setError(unopened);
        return;
    }
    setReady(true);
}

bool TenantStore::update(const Change& change)
{
    if (!m_ready || !m_vault) {
        setError(QStringLiteral("Storage is locked."));
        return false;
    }
    // Work on a copy means that a throw from the change, the validation or the save leaves m_data
    // as it was.
    TenantWorkspace copy = m_data;
    try {
        change(copy);
        copy.preferences.validate();
        m_vault->save(copy, m_record);
    } catch (const std::exception& failure) {
        setError(descriptionOf(failure));
        return false;
    }
    setData(copy);
    setError(std::nullopt);
    return true;
}

bool TenantStore::approve(const QList<CatalogueEntry>& batch)
{
    qsizetype added = 0;
    // update() runs the change before it returns, so `added` is set by the time it is read below.
    if (!update([&](TenantWorkspace& workspace) { added = workspace.approve(batch); }))
        return false;
    // A batch of 5 with 3 added reads "Added 3 items. Skipped 2 duplicates".
    const qsizetype skipped = batch.size() - added;
    setNotice(QStringLiteral("Added ") + itemsText(added, "item") + QStringLiteral(". Skipped ")
              + itemsText(skipped, "duplicate") + QStringLiteral("; existing prices were kept."));
    return true;
}

} // namespace quorvane

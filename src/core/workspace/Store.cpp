/*
 * Opens the vault, loads or seeds the workspace and repairs interrupted jobs, all in the
 * constructor. Afterwards change() is the path here by which the workspace is altered: copy,
 * mutate, save, publish. The setters handle window state and the error text, which are not written
 * to the vault.
 */
#include "core/workspace/Store.h"

#include "core/Error.h"
#include "platform/LaunchMode.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quorvane {

namespace {

// Loading and saving must use the same name, or the next start would not find the saved workspace.
const QString recordName = QStringLiteral("workspace");
const QString throwAwayPrefix = QStringLiteral("QuorvaneDesktop-Smoke-");

QString dataFolder(const QString& name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + name;
}

} // namespace

Store::Store(const QStringList& arguments, QObject* parent)
    : QObject(parent)
{
    const LaunchMode mode(arguments);
    const bool isolated = mode.isolatedStorage();
    const bool demo = mode.demo();
    // A self-test run gets a new, empty folder on every start; only removeThrowAway() takes it away.
    const QString folder = isolated ? QDir(QDir::tempPath()).filePath(throwAwayPrefix + Uuid::create().text())
                                    : dataFolder(demo ? QStringLiteral("QuorvaneDesktop-Demo")
                                                      : QStringLiteral("QuorvaneDesktop"));
    try {
        // Self-test and demonstration runs are seeded when their folder holds no workspace; a
        // normal run then starts with an empty one.
        open(folder, isolated || demo);
    } catch (const Error& failure) {
        // change() refuses when either the vault is missing or the flag is set. The members are
        // assigned directly, without signals, as nobody can be connected during construction.
        m_vault.reset();
        m_locked = true;
        m_error = QStringLiteral("Local storage could not be opened. Existing files were preserved. ")
                  + failure.description();
    }
}

Store::~Store() = default;

bool Store::isThrowAway(const QString& root)
{
    // cleanPath drops a trailing slash, with which fileName() would be empty and the prefix never
    // match.
    return QFileInfo(QDir::cleanPath(root)).fileName().startsWith(throwAwayPrefix);
}

void Store::removeThrowAway(const Vault* vault)
{
    if (vault && isThrowAway(vault->root()))
        QDir(vault->root()).removeRecursively();
}

void Store::open(const QString& folder, bool seeds)
{
    auto vault = std::make_unique<Vault>(folder);
    if (auto stored = vault->load<Workspace>(recordName)) {
        m_workspace = std::move(*stored);
    } else if (seeds) {
        // Shown even when this first save fails (which locks the store).
        m_workspace = demonstration();
        vault->save(m_workspace, recordName);
    }

    // Work that was running when the last run ended has an unknown outcome.
    Workspace repaired = m_workspace;
    // Avoids a save at start when no job was running.
    bool moved = false;
    for (Job& job : repaired.jobs) {
        if (job.state == TaskState::running) {
            job.transition(
                TaskState::uncertain,
                QStringLiteral("Application restarted before verification. Inspect source before retrying."));
            moved = true;
        }
    }
    if (moved) {
        // The repair is saved before it is shown. If the save throws, m_workspace keeps the jobs
        // as loaded and the store locks.
        vault->save(repaired, recordName);
        m_workspace = std::move(repaired);
    }
    // Handed over last: an exception anywhere above leaves m_vault empty.
    m_vault = std::move(vault);
}

// The item is approved, not custom and within Quote's limits, so it can be quoted at once: 8500
// cents at 1300 basis points total 9605.
Workspace Store::demonstration()
{
    Workspace workspace;
    workspace.demo = true;
    workspace.business.name = QStringLiteral("DEMONSTRATION · Northstar Auto");
    workspace.items.append(
        Item(QStringLiteral("Oil change"), QStringLiteral("Synthetic development fixture; not a Quorvane offer."), 8500,
             1300, QStringLiteral("Up to 5 litres. Owner inspection required for other vehicles."), false, true));
    Lead lead(QStringLiteral("Jordan Rivera"), QStringLiteral("jordan.rivera@example.test"), QString(),
              QStringLiteral("Oil change"), QStringLiteral("Synthetic fixture"), Uuid::create().text());
    // One hour before creation, so the follow-up time has already passed when the workspace is
    // first shown.
    lead.followUp = lead.created.advanced(-3600);
    workspace.leads.append(lead);
    return workspace;
}

void Store::setError(const std::optional<QString>& error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged(m_error);
}

void Store::setNotice(const QString& notice)
{
    if (m_notice == notice)
        return;
    m_notice = notice;
    Q_EMIT noticeChanged(m_notice);
}

void Store::setPage(const QString& page)
{
    // Sent before the comparison and the assignment, so a directly connected slot that reads
    // page() still gets the previous page.
    Q_EMIT pageAssigned(page);
    if (m_page == page)
        return;
    m_page = page;
    Q_EMIT pageChanged(m_page);
}

void Store::setFilter(const QString& filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    Q_EMIT filterChanged(m_filter);
}

void Store::setSearch(const QString& search)
{
    if (m_search == search)
        return;
    m_search = search;
    Q_EMIT searchChanged(m_search);
}

// The mutation must edit only the workspace it is given; edits made elsewhere are not undone when
// it throws or the save fails.
bool Store::change(const std::function<void(Workspace&)>& mutation)
{
    if (!m_vault || m_locked) {
        setError(QStringLiteral("Storage is locked; no changes were saved."));
        return false;
    }
    // Clears the message of an earlier attempt, so after a successful change no old failure stays
    // on show.
    setError(std::nullopt);
    Workspace copy = m_workspace;
    try {
        mutation(copy);
        m_vault->save(copy, recordName);
    } catch (const Error& failure) {
        setError(failure.description());
        return false;
    }
    // Reached only after the save, so listeners see nothing that is not on disk. References taken
    // earlier into the old workspace's lists may dangle from here on.
    m_workspace = std::move(copy);
    Q_EMIT workspaceChanged(m_workspace);
    return true;
}

} // namespace quorvane

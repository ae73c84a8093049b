/*
 * Keeps an editable draft of the tenant's preferences and stores it once editing pauses. An edit
 * goes through restart, which arms the timer only while the draft differs from the stored
 * preferences; the timer's callback or flush then runs write, which keeps the replaced value for
 * undoChange. Nothing is stored before load has run once. When the identity changes, m_switching
 * makes the draft follow the store until the store reports ready.
 */
#include "pages/settings/PreferencesAutosave.h"

#include "core/tenant/TenantStore.h"

#include <QCoreApplication>
#include <QTimer>

namespace quorvane {

namespace {

class QtAutosaveTimer final : public AutosaveTimer {
public:
    QtAutosaveTimer()
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(500);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (fired)
                fired();
        });
    }
    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    bool active() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

std::unique_ptr<AutosaveTimer> AutosaveTimer::standard() { return std::make_unique<QtAutosaveTimer>(); }

PreferencesAutosave::PreferencesAutosave(TenantStore& tenant, std::unique_ptr<AutosaveTimer> timer, QObject* parent)
    : QObject(parent)
    , m_tenant(tenant)
    , m_timer(std::move(timer))
    , m_identity(tenant.identity())
{
    m_timer->fired = [this] { write(); };
    connect(&tenant, &TenantStore::identityChanged, this, [this] {
        // The pending edit belongs to the previous account, so its timer stops before the draft
        // and m_identity move to the new one.
        m_timer->stop();
        m_saved = false;
        m_undo.reset();
        m_failed = false;
        m_switching = true;
        followAccount();
        Q_EMIT stateChanged();
    });
    connect(&tenant, &TenantStore::dataChanged, this, [this] {
        if (m_switching)
            followAccount();
    });
    connect(&tenant, &TenantStore::readyChanged, this, [this](bool ready) {
        // The draft is copied a last time before m_switching clears; from then on a dataChanged no
        // longer overwrites an edit in progress.
        if (m_switching && ready) {
            followAccount();
            m_switching = false;
        }
    });
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &PreferencesAutosave::flush);
}

// A pending change is still written here, so the tenant store must outlive this object.
PreferencesAutosave::~PreferencesAutosave() { flush(); }

bool PreferencesAutosave::showsSaved() const { return m_saved && !m_failed && m_draft == m_tenant.data().preferences; }

std::optional<QString> PreferencesAutosave::failure() const { return m_failed ? m_tenant.error() : std::nullopt; }

void PreferencesAutosave::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_identity = m_tenant.identity();
    replaceDraft(m_tenant.data().preferences);
}

void PreferencesAutosave::followAccount()
{
    m_identity = m_tenant.identity();
    if (m_loaded)
        replaceDraft(m_tenant.data().preferences);
}

void PreferencesAutosave::replaceDraft(const AgentPreferences& draft)
{
    m_draft = draft;
    Q_EMIT draftReplaced();
}

void PreferencesAutosave::setDraft(const AgentPreferences& draft)
{
    if (draft == m_draft)
        return;
    m_draft = draft;
    restart();
}

void PreferencesAutosave::restart()
{
    m_timer->stop();
    // Turning an option on and back off within the half second leaves the draft equal to the
    // store: the timer stays stopped and nothing is written.
    if (m_loaded && m_draft != m_tenant.data().preferences)
        m_timer->start();
    Q_EMIT stateChanged();
}

void PreferencesAutosave::write()
{
    if (!m_loaded || m_identity != m_tenant.identity() || m_draft == m_tenant.data().preferences)
        return;
    // Copied before update overwrites the stored value, because it becomes the undo step.
    const AgentPreferences previous = m_tenant.data().preferences;
    const AgentPreferences draft = m_draft;
    m_failed = !m_tenant.update([&](TenantWorkspace& workspace) { workspace.preferences = draft; });
    if (!m_failed) {
        m_undo = previous;
        m_saved = true;
        m_tenant.setNotice(QStringLiteral("Settings saved locally."));
    }
    Q_EMIT stateChanged();
}

void PreferencesAutosave::undoChange()
{
    if (!m_undo)
        return;
    // A copy, since m_undo is reset below while the value is still in use. A refused undo keeps
    // m_undo.
    const AgentPreferences previous = *m_undo;
    m_timer->stop();
    replaceDraft(previous);
    m_failed = !m_tenant.update([&](TenantWorkspace& workspace) { workspace.preferences = previous; });
    if (!m_failed) {
        m_saved = false;
        m_undo.reset();
        m_tenant.setNotice(QStringLiteral("Settings change undone."));
    }
    // After a refused undo the restored draft differs from what is stored, so the autosave tries again.
    restart();
}

void PreferencesAutosave::flush()
{
    if (!m_timer->active())
        return;
    m_timer->stop();
    write();
}

} // namespace quorvane

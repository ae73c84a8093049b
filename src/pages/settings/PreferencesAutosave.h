#pragma once

#include "core/tenant/AgentPreferences.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorvane {

class TenantStore;

// The pause after the last edit before the preferences are written; tests drive it by hand.
class AutosaveTimer {
public:
    virtual ~AutosaveTimer() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool active() const = 0;
    // Called when the pause ends without a newer start or a stop.
    std::function<void()> fired;

    // A single-shot timer of half a second on the main thread.
    static std::unique_ptr<AutosaveTimer> standard();
};

// The preferences panel's editing copy of the account's preferences, written back by itself half a
// second after the last change, with one step of undo. A change of account drops the pending write and
// the undo and starts again from the new account's preferences.
class PreferencesAutosave final : public QObject {
    Q_OBJECT
public:
    explicit PreferencesAutosave(TenantStore& tenant, std::unique_ptr<AutosaveTimer> timer = AutosaveTimer::standard(),
                                 QObject* parent = nullptr);
    // Writes a pending change.
    ~PreferencesAutosave() override;

    const AgentPreferences& draft() const { return m_draft; }
    bool loaded() const { return m_loaded; }
    bool saved() const { return m_saved; }
    const std::optional<AgentPreferences>& undo() const { return m_undo; }
    bool pending() const { return m_timer->active(); }

    // "Saved · Undo available": only while what is shown is what is stored and the last write succeeded.
    bool showsSaved() const;
    // The store's error after this panel's last write failed; nothing otherwise.
    std::optional<QString> failure() const;

    // The panel came on screen: the first time, the draft becomes the stored preferences.
    void load();
    // An edit; the write waits for a pause. A draft equal to what is stored writes nothing.
    void setDraft(const AgentPreferences& draft);
    // "Undo settings change": back to the preferences before the latest successful write.
    void undoChange();
    // Writes a pending change at once (the panel is hidden or the application quits).
    void flush();

Q_SIGNALS:
    // The draft was replaced from outside the controls (loading, undo, another account).
    void draftReplaced();
    // saved, undo, the failure or the pending state changed.
    void stateChanged();

private:
    void restart();
    void write();
    void replaceDraft(const AgentPreferences& draft);
    void followAccount();

    TenantStore& m_tenant;
    std::unique_ptr<AutosaveTimer> m_timer;
    AgentPreferences m_draft;
    bool m_loaded = false;
    bool m_saved = false;
    std::optional<AgentPreferences> m_undo;
    bool m_failed = false;
    // The account whose preferences the draft holds.
    QString m_identity;
    // Between a change of account and its record being open, the draft follows what the store loads.
    bool m_switching = false;
};

} // namespace quorvane

#pragma once

#include <QWidget>

#include <functional>

namespace quorvane {

class CRM;
class PreferencesAutosave;
struct AgentPreferences;

// One tab's form of the assistant preferences, its controls bound to the autosave's draft: every edit
// hands the changed draft back. Built afresh whenever the draft is replaced from outside.
class PreferenceSection final : public QWidget {
    Q_OBJECT
public:
    // `tab` is one of the settings tabs other than "Account"; an unknown value shows the stats form.
    PreferenceSection(const QString& tab, PreferencesAutosave& autosave, CRM& crm, QWidget* parent = nullptr);

private:
    using Edit = std::function<void(AgentPreferences&)>;
    void edit(const Edit& change);

    void buildLeads(CRM& crm);
    void buildTevo();
    void buildCalendar();
    void buildCalls();
    void buildStats();

    PreferencesAutosave& m_autosave;
};

} // namespace quorvane

/*
 * Shows one group of assistant settings at a time and keeps the form, the save status and the undo
 * button in step with the autosave. Choosing a tab only writes its name to the store; the store's
 * change signal then runs showTab, which throws away the old panel and builds a new one. Changes
 * in saving take the lighter path through showState, which updates texts and visibility and leaves
 * the form alone. Showing the view loads the preferences if they are not loaded yet, and hiding it
 * flushes the autosave.
 */
#include "pages/settings/PhaseSettingsView.h"

#include "core/tenant/TenantStore.h"
#include "kit/AccountCard.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "kit/Panel.h"
#include "kit/SegmentedPicker.h"
#include "kit/SignInSheet.h"
#include "pages/settings/PreferenceRules.h"
#include "pages/settings/PreferenceSection.h"
#include "pages/settings/PreferencesAutosave.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

PhaseSettingsView::PhaseSettingsView(TenantStore& tenant, CRM& crm, QWidget* parent)
    : QWidget(parent)
    , m_tenant(tenant)
    , m_crm(crm)
    , m_autosave(new PreferencesAutosave(tenant, AutosaveTimer::standard(), this))
{
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(20);
    m_body->setAlignment(Qt::AlignTop);
    m_tabs = new SegmentedPicker(preferences::settingsTabs(), 560, this);
    m_tabs->setObjectName(QStringLiteral("settings-tabs"));
    m_body->addWidget(m_tabs, 0, Qt::AlignLeft);
    connect(m_tabs, &SegmentedPicker::chosen, this,
            [this](int index) { m_tenant.setSettingsTab(preferences::settingsTabs().at(index)); });

    m_account = new QWidget(this);
    auto* accountColumn = new QVBoxLayout(m_account);
    accountColumn->setContentsMargins(0, 0, 0, 0);
    accountColumn->addWidget(new AccountCard(crm, m_account));
    m_body->addWidget(m_account);

    m_undo = new QPushButton(QStringLiteral("Undo settings change"), this);
    m_undo->setObjectName(QStringLiteral("settings-undo"));
    m_undo->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; "
                                         "border-radius: 15px; padding: 6px 16px; }")
                              .arg(kit::surface.name(), kit::ink.name(), kit::hairline.name()));
    // Twice the 15px radius in the style sheet, which gives the button round ends; change the two
    // together.
    m_undo->setFixedHeight(30);
    connect(m_undo, &QPushButton::clicked, m_autosave, &PreferencesAutosave::undoChange);

    // The form's controls copy the draft only while they are built, so a replaced draft needs a
    // new panel just as a new tab does.
    connect(&tenant, &TenantStore::settingsTabChanged, this, &PhaseSettingsView::showTab);
    connect(m_autosave, &PreferencesAutosave::draftReplaced, this, &PhaseSettingsView::showTab);
    connect(m_autosave, &PreferencesAutosave::stateChanged, this, &PhaseSettingsView::showState);
    connect(&tenant, &TenantStore::dataChanged, this, &PhaseSettingsView::showState);
    // Must stay last: it uses the picker, the account widget and the undo button made above.
    showTab();
}

void PhaseSettingsView::showTab()
{
    const QString tab = m_tenant.settingsTab();
    const QStringList tabs = preferences::settingsTabs();
    // An unknown stored name selects "Stats", in line with PreferenceSection, which builds the
    // Stats form for a name it does not recognise.
    m_tabs->setCurrent(int(tabs.contains(tab) ? tabs.indexOf(tab) : tabs.indexOf(QStringLiteral("Stats"))));
    // The saved row and the failure label live inside the panel and go with it, so all three
    // pointers are cleared before showState can use them. On "Account" they stay null.
    delete m_panel;
    m_panel = nullptr;
    m_saved = nullptr;
    m_failure = nullptr;
    const bool account = tab == u"Account";
    m_account->setVisible(account);
    if (!account) {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        column->addWidget(new PreferenceSection(tab, *m_autosave, m_crm, content));
        column->addWidget(kit::rule(content));
        const QColor green = kit::color(Tint::Green);
        m_saved = new QWidget(content);
        m_saved->setObjectName(QStringLiteral("settings-saved"));
        auto* savedRow = new QHBoxLayout(m_saved);
        savedRow->setContentsMargins(0, 0, 0, 0);
        auto* check = new QLabel(m_saved);
        check->setPixmap(IconRegistry::standard().pixmap(QStringLiteral("checkmark.circle"), 14, green));
        savedRow->addWidget(check);
        savedRow->addWidget(kit::label(QStringLiteral("Saved · Undo available"), appFont(13), green, m_saved), 1);
        column->addWidget(m_saved);
        m_failure = kit::label(QString(), appFont(12), kit::color(Tint::Red), content);
        m_failure->setObjectName(QStringLiteral("settings-failure"));
        m_failure->setWordWrap(true);
        column->addWidget(m_failure);
        QLabel* caption = kit::label(QStringLiteral("Saved on this computer for this account. Calling out, texting and "
                                                    "auto-answer stay switched off in this version."),
                                     appFont(11), kit::color(Tint::Secondary), content);
        caption->setWordWrap(true);
        column->addWidget(caption);
        m_panel = new Panel(tab + QStringLiteral(" settings"), content, this);
        m_panel->setObjectName(QStringLiteral("settings-panel"));
        m_body->addWidget(m_panel);
    }
    showState();
}

void PhaseSettingsView::showState()
{
    if (m_saved) {
        m_saved->setVisible(m_autosave->showsSaved());
        const QString failure = m_autosave->failure().value_or(QString());
        m_failure->setText(failure);
        m_failure->setVisible(!failure.isEmpty());
    }
    // Outside the test above because the button belongs to the view, not to the panel, and so can
    // show on "Account" too.
    m_undo->setVisible(m_autosave->saved() && m_autosave->undo().has_value());
    placeUndo();
}

// The button floats in the corner outside the layout, so it is sized and placed by hand: in a view
// of 800 by 600, a button of 180 by 30 lands at 608, 558. Raising it matters after showTab, since
// a newly made panel is stacked above older siblings.
void PhaseSettingsView::placeUndo()
{
    m_undo->adjustSize();
    m_undo->move(width() - m_undo->width() - 12, height() - m_undo->height() - 12);
    m_undo->raise();
}

void PhaseSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Tried again at each show until loaded() is true; after that, showing the view keeps the
    // current draft.
    if (!m_autosave->loaded())
        m_autosave->load();
}

void PhaseSettingsView::hideEvent(QHideEvent* event)
{
    m_autosave->flush();
    QWidget::hideEvent(event);
}

void PhaseSettingsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeUndo();
}

} // namespace quorvane

#include "shell/QuorvaneAppDelegate.h"

#include "account/CRM.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Store.h"
#include "platform/LaunchMode.h"
#include "platform/SecretServiceKeychain.h"
#include "platform/Settings.h"
#include "platform/SoundPlayer.h"
#include "platform/AudioPlayer.h"
#include "shell/MainWindow.h"
#include "shell/TevoRoot.h"

#include <QCoreApplication>

namespace quorvane {

QuorvaneAppDelegate::QuorvaneAppDelegate(std::unique_ptr<SoundPlayer> sound, AudioFactory audio, QObject* parent)
    : QObject(parent)
    , m_sound(std::move(sound))
    , m_audio(std::move(audio))
{
}

QuorvaneAppDelegate::~QuorvaneAppDelegate() = default;

void QuorvaneAppDelegate::openWorkspace()
{
    if (m_window) {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    const QStringList arguments = QCoreApplication::arguments();
    const LaunchMode mode(arguments);
    m_settings = Settings::standard();
    m_keychain = std::make_unique<SecretServiceKeychain>();
    m_store = std::make_unique<Store>(arguments);
    CRM::Environment environment;
    environment.keychain = m_keychain.get();
    environment.launchMode = mode;
    environment.audioPlayer = m_audio;
    m_crm = std::make_unique<CRM>(std::move(environment), mode.memoryOnlySession());
    m_crm->setCacheVault(m_store->vault());
    m_tenant = std::make_unique<TenantStore>();

    m_window = std::make_unique<MainWindow>(*m_settings);
    m_window->setContent(new TevoRoot(*m_store, *m_crm, *m_tenant, *m_settings, *m_sound, *m_keychain));
    m_window->placeOnScreen();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace quorvane

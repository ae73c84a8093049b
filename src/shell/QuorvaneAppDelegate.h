#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace quorvane {

class AudioPlayer;
class CRM;
class Keychain;
class MainWindow;
class Settings;
class SoundPlayer;
class Store;
class TenantStore;
class TevoRoot;

// Builds the long-lived objects and the one window exactly once.
class QuorvaneAppDelegate final : public QObject {
    Q_OBJECT
public:
    using AudioFactory = std::function<std::unique_ptr<AudioPlayer>()>;

    // The application hands in what plays sound, so the shell never links the media backend.
    QuorvaneAppDelegate(std::unique_ptr<SoundPlayer> sound, AudioFactory audio, QObject* parent = nullptr);
    ~QuorvaneAppDelegate() override;

    // Builds everything on the first call; later calls only bring the window to the front.
    void openWorkspace();
    MainWindow* window() const { return m_window.get(); }

private:
    // Declared in the order they depend on one another, so they end in reverse.
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<SoundPlayer> m_sound;
    AudioFactory m_audio;
    std::unique_ptr<Keychain> m_keychain;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<CRM> m_crm;
    std::unique_ptr<TenantStore> m_tenant;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace quorvane

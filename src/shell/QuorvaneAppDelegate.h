#pragma once

#include <QObject>

#include <memory>

namespace quorvane {

class MainWindow;
class Settings;

// Builds the long-lived objects and the one window exactly once.
class QuorvaneAppDelegate final : public QObject {
    Q_OBJECT
public:
    explicit QuorvaneAppDelegate(QObject* parent = nullptr);
    ~QuorvaneAppDelegate() override;

    // Builds everything on the first call; later calls only bring the window to the front.
    void openWorkspace();
    MainWindow* window() const { return m_window.get(); }

private:
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace quorvane

#include "shell/QuorvaneAppDelegate.h"

#include "platform/Settings.h"
#include "shell/MainWindow.h"

namespace quorvane {

QuorvaneAppDelegate::QuorvaneAppDelegate(QObject* parent)
    : QObject(parent)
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
    m_settings = Settings::standard();
    m_window = std::make_unique<MainWindow>(*m_settings);
    m_window->placeOnScreen();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace quorvane

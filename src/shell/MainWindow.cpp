/*
 * Sets the window's default size and colour, holds one content widget, and stores its frame
 * through the settings. Moves and resizes only restart a timer, whose end calls saveFrame; closing
 * calls it directly. The constructor does not restore the frame: that takes a call to
 * placeOnScreen. The settings must outlive the window.
 */
#include "shell/MainWindow.h"

#include "kit/Colors.h"
#include "platform/Settings.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace quorvane {

MainWindow::MainWindow(Settings& settings, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("main-window"));
    setWindowTitle(QStringLiteral("Quorvane Tevo"));
    resize(1540, 980);
    setMinimumSize(1180, 760);
    QPalette background = palette();
    background.setColor(QPalette::Window, kit::canvas);
    setPalette(background);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_frameChanged.setSingleShot(true);
    // Each move restarts the 250 ms: moves at 0, 100 and 200 ms lead to one write at about 450.
    m_frameChanged.setInterval(250);
    connect(&m_frameChanged, &QTimer::timeout, this, &MainWindow::saveFrame);
}

void MainWindow::setContent(QWidget* content)
{
    // The old view is deleted later, from the event loop, so it may itself be the caller. The new
    // content must be a different widget.
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    layout()->addWidget(content);
}

void MainWindow::placeOnScreen()
{
    const QByteArray saved = m_settings.value(QString::fromLatin1(frameKey)).toByteArray();
    if (!saved.isEmpty() && restoreGeometry(saved))
        return;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        setGeometry(frame);
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A save still waiting on the timer might not run before the program ends.
    saveFrame();
    QWidget::closeEvent(event);
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    m_frameChanged.start();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_frameChanged.start();
}

void MainWindow::saveFrame()
{
    m_frameChanged.stop();
    m_settings.setValue(QString::fromLatin1(frameKey), saveGeometry());
    m_settings.sync();
}

} // namespace quorvane

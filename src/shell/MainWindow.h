#pragma once

#include <QTimer>
#include <QWidget>

namespace quorvane {

class Settings;

// The one main window: 1540 × 980 at first, never smaller than 1180 × 760, its frame kept under
// "TevoWorkspace" whenever it moves or changes size and restored at the next launch (centred when
// nothing was saved).
class MainWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr auto frameKey = "TevoWorkspace";

    explicit MainWindow(Settings& settings, QWidget* parent = nullptr);

    // Shows the root view in the window.
    void setContent(QWidget* content);
    // Restores the saved frame; centres the window when none was saved or it cannot be applied.
    void placeOnScreen();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void saveFrame();
    Settings& m_settings;
    QWidget* m_content = nullptr;
    // A drag moves the window many times a second; the frame is written once it rests.
    QTimer m_frameChanged;
};

} // namespace quorvane

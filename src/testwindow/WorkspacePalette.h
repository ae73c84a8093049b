#pragma once

#include <QDialog>

class QLineEdit;
class QVBoxLayout;

namespace quorvane {

class WorkspaceController;

// The command palette sheet: typing narrows the page buttons, Return asks Tevo, a page button opens its
// page. The typed text lives with the window, so text left behind is there at the next opening.
class WorkspacePalette final : public QDialog {
    Q_OBJECT
public:
    WorkspacePalette(WorkspaceController& controller, QString& command, QWidget* parent = nullptr);

    // The hint line, with this platform's shortcut names.
    static QString hint();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showMatches();

    WorkspaceController& m_controller;
    QString& m_command;
    QLineEdit* m_field;
    QVBoxLayout* m_pages;
};

} // namespace quorvane

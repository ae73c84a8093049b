#pragma once

#include "hub/HubRecords.h"

#include <QDialog>

#include <functional>

class QPlainTextEdit;

namespace quorvane {

// One prepared reminder text for one possible customer, to edit and copy so the owner can send it
// personally. It sends, queues and records nothing. Window-modal, opened with open(); each showing
// starts from the prepared text. Deletes itself when closed.
class DraftSheet final : public QDialog {
    Q_OBJECT
public:
    // `copied` runs once the text is on the clipboard, before the sheet closes.
    DraftSheet(const Prospect& prospect, const QString& text, std::function<void()> copied, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void copy();

    QString m_text;
    std::function<void()> m_copied;
    QPlainTextEdit* m_editor;
};

} // namespace quorvane

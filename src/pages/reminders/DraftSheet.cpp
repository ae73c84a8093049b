/*
 * Builds a small dialog around one editable message and hands the edited text to the clipboard.
 * The constructor lays out the sheet but leaves the editor empty; the prepared text goes in when
 * the sheet is shown. Copying then runs the caller's callback and closes the sheet, while Close
 * leaves without either.
 */
#include "pages/reminders/DraftSheet.h"

#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "pages/catalogue/CatalogueSheetParts.h"
#include "platform/Clipboard.h"
#include "platform/Font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

DraftSheet::DraftSheet(const Prospect& prospect, const QString& text, std::function<void()> copied, QWidget* parent)
    : QDialog(parent)
    , m_text(text)
    , m_copied(std::move(copied))
{
    // Closing deletes the sheet, so it must be created with new, and callers must not use their
    // pointer after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    const QString title = QStringLiteral("Draft for ") + prospect.customer->name;
    setWindowTitle(title);
    setFixedWidth(500);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(12);
    column->addWidget(sheet::title(title, this));
    column->addWidget(sheet::note(
        QStringLiteral("Tevo never sends messages or calls. Copy this and send it yourself if you choose."), 12, this));

    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("draft-text"));
    m_editor->setFont(appFont(13));
    m_editor->setFixedHeight(150);
    // Tab moves on to the buttons instead of putting a tab character into the message.
    m_editor->setTabChangesFocus(true);
    m_editor->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: 8px; padding: 6px; }")
            .arg(kit::faded(Qt::white, 0.05).name(QColor::HexArgb), kit::hairline.name()));
    column->addWidget(m_editor);

    auto* buttons = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("draft-close"));
    sheet::neverDefault(close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    buttons->addStretch(1);
    auto* copyButton = new QPushButton(QStringLiteral("Copy to clipboard"), this);
    copyButton->setObjectName(QStringLiteral("draft-copy"));
    sheet::makeMainAction(copyButton);
    copyButton->setDefault(true);
    connect(copyButton, &QPushButton::clicked, this, &DraftSheet::copy);
    buttons->addWidget(copyButton);
    column->addLayout(buttons);
}

void DraftSheet::showEvent(QShowEvent* event)
{
    m_editor->setPlainText(m_text);
    QDialog::showEvent(event);
}

void DraftSheet::copy()
{
    // Reads the editor rather than m_text, so the owner's edits are what gets copied. The callback
    // may be empty, and accept() comes last because it closes the sheet and so leads to its
    // deletion.
    Clipboard::copy(m_editor->toPlainText());
    if (m_copied)
        m_copied();
    accept();
}

} // namespace quorvane

/*
 * Builds the palette dialog and keeps its page buttons in step with the typed text. Each edit is
 * written through to the window's string and the buttons are made again from the match list.
 * Return, a page button, Close and Escape all go to the controller or the assistant rather than
 * closing the dialog here; the window closes it when the assistant's palette flag drops. The
 * referenced string must therefore outlive the dialog.
 */
#include "testwindow/WorkspacePalette.h"

#include "core/workspace/Navigation.h"
#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "platform/Font.h"
#include "testwindow/WorkspaceController.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

QString ctrl(Qt::Key key) { return QKeySequence(Qt::CTRL | key).toString(QKeySequence::NativeText); }

} // namespace

WorkspacePalette::WorkspacePalette(WorkspaceController& controller, QString& command, QWidget* parent)
    : QDialog(parent)
    , m_controller(controller)
    , m_command(command)
{
    setObjectName(QStringLiteral("workspace-palette"));
    setWindowTitle(QStringLiteral("Command palette"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(600);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(20);
    // The layout now dictates the dialog's size, so it shrinks and grows with the number of
    // matches. The field's minimum width of 600 − 2·28 = 544 is what holds the dialog 600 wide
    // when the names are short.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(
        kit::label(QStringLiteral("Go anywhere. Ask anything."), appFont(22, QFont::Bold), kit::ink, this));

    m_field = new QLineEdit(m_command, this);
    m_field->setObjectName(QStringLiteral("palette-field"));
    m_field->setPlaceholderText(QStringLiteral("Search screens or ask Tevo"));
    m_field->setMinimumWidth(600 - 56);
    column->addWidget(m_field);
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_command = text;
        showMatches();
    });
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        // Copied before the clear, because submit takes a reference. Clearing first means that the
        // next opening starts with an empty field.
        const QString text = m_command;
        m_command.clear();
        m_controller.submit(text);
    });

    m_pages = new QVBoxLayout;
    m_pages->setSpacing(6);
    column->addLayout(m_pages);
    showMatches();

    column->addWidget(kit::label(hint(), appFont(12), kit::color(Tint::Secondary), this));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("palette-close"));
    // Without this, Return in the field could also press a button, as push buttons in a dialog are
    // auto-default.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, [this] { m_controller.assistant().setPalette(false); });
    column->addWidget(close, 0, Qt::AlignLeft);
}

QString WorkspacePalette::hint()
{
    return QStringLiteral("%1–9 navigate · %2 chat · %3 refresh · %4 add service · %5 search · / chat · Esc close")
        .arg(ctrl(Qt::Key_1), ctrl(Qt::Key_J), ctrl(Qt::Key_R), ctrl(Qt::Key_N), ctrl(Qt::Key_F));
}

void WorkspacePalette::showMatches()
{
    // Taking an item out of a layout deletes neither the item nor its widget, so both are deleted
    // here. Deleting at once is possible because this runs from the constructor and from edits,
    // not from a click on one of these buttons.
    while (QLayoutItem* item = m_pages->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const NavigationPage& page : pagesMatching(m_field->text())) {
        const QString name = page.name.toString();
        auto* button = new QPushButton(kit::buttonText(name), this);
        button->setObjectName(QStringLiteral("palette-") + name);
        button->setAutoDefault(false);
        button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px 12px; }"));
        connect(button, &QPushButton::clicked, this, [this, page = page.page] { m_controller.openPage(page); });
        m_pages->addWidget(button);
    }
}

void WorkspacePalette::keyPressEvent(QKeyEvent* event)
{
    // Escape is the window's exit command here too: it closes the dock with the palette.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own Escape handling would reject only this dialog and leave the dock open.
        m_controller.escape();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace quorvane

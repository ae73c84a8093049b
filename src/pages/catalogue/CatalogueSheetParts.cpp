/*
 * Builds the small widgets that the sheets and the products panel share, so fonts, colours and
 * list behaviour are set in one place. Builders pass the caller's parent on to the new widget, and
 * the other functions adjust a widget that already exists. Nothing is kept between calls.
 */
#include "pages/catalogue/CatalogueSheetParts.h"

#include "kit/Colors.h"
#include "kit/KitStyle.h"
#include "platform/Font.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>

namespace quorvane::sheet {

QLabel* title(const QString& text, QWidget* parent)
{
    return kit::label(text, appFont(17, QFont::Bold), kit::ink, parent);
}

QLabel* note(const QString& text, qreal size, QWidget* parent)
{
    QLabel* line = kit::label(text, appFont(size), kit::color(Tint::Secondary), parent);
    line->setWordWrap(true);
    return line;
}

QLabel* issueLine(QWidget* parent)
{
    QLabel* line = kit::label(QString(), appFont(13), kit::color(Tint::Red), parent);
    line->setWordWrap(true);
    line->hide();
    return line;
}

void showIssue(QLabel* line, const QString& issue)
{
    line->setText(issue);
    line->setVisible(!issue.isEmpty());
}

QComboBox* currencyPicker(QWidget* parent)
{
    auto* picker = new QComboBox(parent);
    for (const char* code : {"CAD", "USD", "INR", "GBP", "EUR", "AUD"})
        picker->addItem(QString::fromLatin1(code));
    return picker;
}

void pickCurrency(QComboBox* picker, const QString& code)
{
    // Blocked signals keep a preselection from looking like a choice by the user. findText gives
    // -1 for a code that is not listed, which leaves nothing selected and an empty currentText.
    const QSignalBlocker quiet(picker);
    picker->setCurrentIndex(picker->findText(code));
}

void neverDefault(QAbstractButton* button)
{
    // Qt makes push buttons in a dialog auto-default, so both flags must go; other button kinds
    // pass through untouched.
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        push->setAutoDefault(false);
        push->setDefault(false);
    }
}

void makeMainAction(QAbstractButton* button)
{
    // Must come first: the disabled rule below is appended to the style sheet this call leaves on
    // the button.
    kit::makeProminent(button);
    // The kit's prominent look has no disabled state; a disabled action must not look pressable.
    button->setStyleSheet(button->styleSheet()
                          + QStringLiteral("QAbstractButton:disabled { background: %1; color: %2; }")
                                .arg(kit::faded(kit::blue, 0.35).name(QColor::HexArgb),
                                     kit::faded(Qt::white, 0.5).name(QColor::HexArgb)));
    neverDefault(button);
}

QListView* rowList(QAbstractItemModel* model, QAbstractItemDelegate* delegate, QWidget* parent)
{
    auto* list = new QListView(parent);
    // The view owns neither model nor delegate, so the caller must keep both alive as long as the
    // list.
    list->setModel(model);
    list->setItemDelegate(delegate);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->viewport()->setAutoFillBackground(false);
    return list;
}

} // namespace quorvane::sheet

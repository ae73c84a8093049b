#pragma once

#include <QString>

class QAbstractButton;
class QAbstractItemDelegate;
class QAbstractItemModel;
class QListView;
class QComboBox;
class QLabel;
class QWidget;

// Pieces both catalogue sheets are built from, so they read alike.
namespace quorvane::sheet {

// The sheet's title: bold, the second title size.
QLabel* title(const QString& text, QWidget* parent);
// A wrapped plain-text line in the secondary colour at `size`.
QLabel* note(const QString& text, qreal size, QWidget* parent);
// The red error line, hidden while empty.
QLabel* issueLine(QWidget* parent);
void showIssue(QLabel* line, const QString& issue);
// The six catalogue currencies, in the order every picker offers them.
QComboBox* currencyPicker(QWidget* parent);
void pickCurrency(QComboBox* picker, const QString& code);
// No button of a sheet presses on Return: each is neither default nor auto-default.
void neverDefault(QAbstractButton* button);
// The prominent main action, dimmed while disabled.
void makeMainAction(QAbstractButton* button);

// A frameless, unselectable list of rows its delegate paints, scrolled by pixels, on the card's colour.
QListView* rowList(QAbstractItemModel* model, QAbstractItemDelegate* delegate, QWidget* parent);

} // namespace quorvane::sheet

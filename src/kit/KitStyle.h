#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace quorvane::kit {

// A label that shows its text as given, never as markup: kit labels carry server, hub and Telegram text.
QLabel* label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);
// Makes `label` such a label, for a QLabel of another kind.
QLabel* styled(QLabel* label, const QString& text, const QFont& font, const QColor& colour);
// The same with its words wrapped, measured once for each width (kit/WrappingLabel.h).
QLabel* wrappingLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);
// The same on one line, ending with "…" where the space is too narrow for the text.
QLabel* elidedLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);

// A tooltip that shows `text` literally (Qt would render markup in a tooltip).
QString tooltip(const QString& text);

// A button title that shows `text` as is: a lone "&" would otherwise become a mnemonic.
QString buttonText(QString text);

// A 1-point `hairline` rule as wide as its row allows.
QWidget* rule(QWidget* parent);

// The filled accent button of a view's main action.
void makeProminent(QAbstractButton* button);
// `box` without a text of its own beside a label of `text` that wraps: a check box's own text never does.
QHBoxLayout* wrappingCheckBox(QCheckBox* box, const QString& text, const QFont& font, const QColor& colour);

// A checkable button that shows its state: filled with the accent while on, a faint outline while off.
void makeToggle(QAbstractButton* button);

} // namespace quorvane::kit

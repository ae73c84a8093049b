#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;
class QPixmap;
class QPlainTextEdit;
class QWidget;

// What the painted rows of the reminder lists draw beside their text: small buttons, wrapped text, and
// the editor that opens over a row's text.
namespace quorvane::rowpaint {

// A small bordered button of a symbol and a title, as wide as its content.
int smallButtonWidth(const QString& title);
int smallButtonHeight();
void smallButton(QPainter* painter, const QRect& rect, const QString& symbol, const QString& title);
// A borderless symbol button.
void iconButton(QPainter* painter, const QRect& rect, const QString& symbol, const QColor& tint);

// A filled circle in `rect`, from a picture made once for each size and colour: a list draws many
// alike, and an antialiased circle is one of the dearest shapes a row paints.
void disc(QPainter* painter, const QRect& rect, const QColor& fill);

// `text` broken at word boundaries (inside a word only where one word is wider than `width`) into at
// most `lines` lines; a cut text ends in "…".
QStringList wrappedLines(const QString& text, const QFont& font, int width, int lines);
// Those lines drawn into `rect`.
void wrappedText(QPainter* painter, const QRect& rect, const QFont& font, const QColor& colour, const QString& text,
                 int lines);

// The tags shown after a name in `room`: the last ones give way before the name is cut below half the
// room (or below its own width where that is less). Returns the width the kept tags take, `gap` before
// each.
int keepNameBeside(QList<const QPixmap*>& tags, int gap, int nameWidth, int room);

// A frameless plain-text editor for a row's text box, its text `padding` in from its edges, on an
// opaque `background`, so the painted text under it does not show through.
QPlainTextEdit* textEditor(QWidget* parent, const QFont& font, const QColor& colour, const QColor& background,
                           int padding);

} // namespace quorvane::rowpaint

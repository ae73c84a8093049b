#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QLayout;
class QLineEdit;
class QScrollArea;
class QWidget;

// Small pieces the pages draw with.
namespace quorvane {

// A symbol drawn `size` pixels square in `tint`.
QLabel* symbol(const QString& name, int size, const QColor& tint, QWidget* parent);
// A status dot, 6 points across unless told.
QWidget* dot(const QColor& tint, QWidget* parent, int size = 6);
// Empties `layout`, nested layouts included, and lets go of its widgets; a view redraws into it afresh.
void clearLayout(QLayout* layout);
// A page's vertical scroller filling `page` edge to edge, always showing its bar, drawn over the page's
// own background; the caller sets its widget.
QScrollArea* pageScroller(QWidget* page);
// A search field `width` wide after a magnifying glass, both `padding` inside a faint rounded fill;
// the box is the field's parent, to be placed by the caller.
QLineEdit* searchBox(const QString& fieldName, const QString& placeholder, int width, int padding);

} // namespace quorvane

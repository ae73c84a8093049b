#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QLayout;
class QWidget;

// Small pieces the detail rows, the sidebar's sources, the glance rail and the activity feed draw with.
namespace quorvane {

// A symbol drawn `size` pixels square in `tint`.
QLabel* symbol(const QString& name, int size, const QColor& tint, QWidget* parent);
// A 6-point status dot.
QWidget* dot(const QColor& tint, QWidget* parent);
// Empties `layout`, nested layouts included, and lets go of its widgets; a view redraws into it afresh.
void clearLayout(QLayout* layout);

} // namespace quorvane

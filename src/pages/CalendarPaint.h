#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>

class QPainter;

// Drawing pieces the Calendar page's painted parts share.
namespace quorvane::calendarpaint {

constexpr qreal cardRadius = 12;

// A card of the page: `surface` in a rounded rectangle outlined by a 1-point `hairline` line.
void card(QPainter& painter, const QRectF& rect);

// The application font with letters `spacing` points apart.
QFont spaced(qreal size, QFont::Weight weight, qreal spacing);

QColor secondary();
QColor tertiary();

} // namespace quorvane::calendarpaint

#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>

class QPainter;
class QScrollArea;

// Drawing pieces the Calendar page's painted parts share.
namespace quorvane::calendarpaint {

constexpr qreal cardRadius = 12;

// A card of the page: `surface` in a rounded rectangle outlined by a 1-point `hairline` line.
void card(QPainter& painter, const QRectF& rect);

// The application font with letters `spacing` points apart.
QFont spaced(qreal size, QFont::Weight weight, qreal spacing);

// A borderless, transparent scroll area whose vertical bar is a thin handle over the content.
void quietScrolling(QScrollArea* scroll);

QColor secondary();
QColor tertiary();

} // namespace quorvane::calendarpaint

#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRectF>

#include <functional>
#include <optional>

class QPainter;
class QScrollArea;
class QWidget;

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

// A painted part's drawing, kept as a picture until what it shows or its size changes: a fade draws the
// page beneath it again every frame, and a refresh that changes nothing of a part repaints it too. Each
// of those then costs one picture, not every text and line again.
class KeptPicture {
public:
    // What the part shows changed: the next paint draws it afresh.
    void drop() { m_picture = QPixmap(); }
    // Shows the picture of `area` of `widget` (the whole widget by default), made with `draw` when the one
    // kept is of another size of the widget or does not cover the area. `draw` paints in widget
    // coordinates and may leave out what lies outside the area it is given.
    void show(QPainter& painter, const QWidget& widget, const std::function<void(QPainter&, const QRect&)>& draw,
              std::optional<QRect> area = std::nullopt);

private:
    QPixmap m_picture;
    QSize m_size; // of the widget
    QRect m_area;
};

} // namespace quorvane::calendarpaint

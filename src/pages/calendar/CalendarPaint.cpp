/*
 * Supplies shared looks for the calendar's painted parts and a cache for their drawings. The free
 * functions wrap the kit's colours, fonts and box painting in the calendar's settings.
 * `KeptPicture::show` renders a part into a pixmap through the caller's function and reuses it
 * until the geometry no longer fits or `drop` empties it.
 */
#include "pages/calendar/CalendarPaint.h"

#include "kit/Colors.h"
#include "kit/RoundedBox.h"
#include "platform/Font.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QWidget>

namespace quorvane::calendarpaint {

void card(QPainter& painter, const QRectF& rect)
{
    RoundedBox::paint(painter, rect, {kit::surface, cardRadius, kit::hairline});
}

QFont spaced(qreal size, QFont::Weight weight, qreal spacing)
{
    QFont font = appFont(size, weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

void quietScrolling(QScrollArea* scroll)
{
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // With the widget made resizable, the content follows the viewport's width, down to its own
    // minimum.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea { background: transparent; }"
        "QScrollBar:vertical { width: 8px; background: transparent; margin: 2px 1px; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 60); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
}

QColor secondary() { return kit::color(Tint::Secondary); }

QColor tertiary() { return kit::color(Tint::Tertiary); }

void KeptPicture::show(QPainter& painter, const QWidget& widget,
                       const std::function<void(QPainter&, const QRect&)>& draw, std::optional<QRect> area)
{
    const QRect shown = area.value_or(widget.rect());
    const qreal ratio = widget.devicePixelRatioF();
    // A dropped picture is null and so lands here too. An area inside the kept one counts as a
    // hit, while a move to another screen scale forces a redraw.
    if (m_picture.isNull() || m_size != widget.size() || !m_area.contains(shown)
        || m_picture.devicePixelRatio() != ratio) {
        m_size = widget.size();
        m_area = shown;
        // Sized in device pixels: an area of 100 by 50 at ratio 2 gets 200 by 100 pixels.
        m_picture = QPixmap(shown.size() * ratio);
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter onto(&m_picture);
        onto.setRenderHint(QPainter::Antialiasing);
        // Moves the area's corner to the pixmap's origin, so `draw` can keep using widget
        // coordinates.
        onto.translate(-shown.topLeft());
        draw(onto, shown);
    }
    // Placed by the kept area, not the requested one, which may be a smaller part of it.
    painter.drawPixmap(m_area.topLeft(), m_picture);
}

} // namespace quorvane::calendarpaint

#include "pages/calendar/CalendarPaint.h"

#include "kit/Colors.h"
#include "kit/RoundedBox.h"
#include "platform/Font.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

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

} // namespace quorvane::calendarpaint

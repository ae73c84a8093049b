/*
 * Animates a label's change of text by painting the old and new strings itself while a progress
 * value runs from 0 to 1. roll() keeps the outgoing text, gives the label the new one at once and
 * starts the animation, whose steps ask for repaints. Once progress reaches 1, painting goes back
 * to the label.
 */
#include "kit/RollingFigure.h"

#include "kit/KitStyle.h"
#include "kit/Motion.h"

#include <QPainter>
#include <QVariantAnimation>

namespace quorvane {

RollingFigure::RollingFigure(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
    : QLabel(parent)
    , m_colour(colour)
    , m_roll(new QVariantAnimation(this))
{
    kit::styled(this, text, font, colour);
    motion::apply(*m_roll, motion::platformDefault());
    m_roll->setStartValue(0.0);
    m_roll->setEndValue(1.0);
    connect(m_roll, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toReal();
        update();
    });
}

bool RollingFigure::rolling() const { return m_roll->state() == QAbstractAnimation::Running; }

void RollingFigure::roll(const QString& text)
{
    // The label already holds the text being rolled to, so asking for it again does not restart
    // the roll.
    if (text == this->text())
        return;
    m_from = this->text();
    setText(text);
    // start() does nothing on a running animation, so a roll under way has to be stopped first.
    m_roll->stop();
    m_progress = 0;
    // A hidden figure skips the roll and is found at rest when it is shown.
    if (isVisible())
        m_roll->start();
    else
        m_progress = 1;
}

void RollingFigure::paintEvent(QPaintEvent* event)
{
    if (m_progress >= 1) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_colour);
    const QFontMetrics metrics(font());
    const QRect area = contentsRect();
    // Centres one line and steps down to its baseline: area 30 tall from 0, line height 20 and
    // ascent 16 give 5 + 16 = 21.
    const int baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
    // The two offsets add up to one line height: at progress 0.25 and height 20 the old text is 5
    // above its place and the new 15 below.
    const qreal rise = metrics.height() * m_progress;
    const qreal below = metrics.height() * (1 - m_progress);
    const QString& to = text();
    // Character by character when the lengths agree, so the digits that stay stand still.
    if (m_from.size() == to.size()) {
        qreal x = area.left();
        for (qsizetype at = 0; at < to.size(); ++at) {
            const QString now(to[at]);
            if (m_from[at] == to[at]) {
                painter.setOpacity(1);
                painter.drawText(QPointF(x, baseline), now);
            } else {
                painter.setOpacity(1 - m_progress);
                painter.drawText(QPointF(x, baseline - rise), QString(m_from[at]));
                painter.setOpacity(m_progress);
                painter.drawText(QPointF(x, baseline + below), now);
            }
            // Places follow the new text's widths, so an outgoing character is drawn where its
            // replacement will stand.
            x += metrics.horizontalAdvance(now);
        }
        return;
    }
    painter.setOpacity(1 - m_progress);
    painter.drawText(QPointF(area.left(), baseline - rise), m_from);
    painter.setOpacity(m_progress);
    painter.drawText(QPointF(area.left(), baseline + below), to);
}

} // namespace quorvane

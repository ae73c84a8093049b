#pragma once

#include <QGraphicsDropShadowEffect>
#include <QImage>

class QWidget;

namespace quorvane {

// A drop shadow that also fades its widget: a view that casts a shadow and comes and goes with a fade
// is drawn once per frame, where an opacity effect over the shadowed widget would draw it twice.
// The shadow is blurred once per size of the widget and kept: the widgets it serves (a card, a pill)
// keep one outline at one size, and a keystroke or a fade frame redrawing such a widget then blurs
// nothing again.
class FadingShadow final : public QGraphicsDropShadowEffect {
    Q_OBJECT
public:
    FadingShadow(const QColor& colour, qreal blur, QPointF offset, QObject* parent = nullptr);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

protected:
    void draw(QPainter* painter) override;

private:
    // The shadow of `source` as Qt's drop shadow filter draws it, without the source over it.
    QImage shadowOf(const QPixmap& source) const;

    qreal m_opacity = 1;
    QImage m_shadow; // for the size of the source last drawn
};

// Draws `widget` at `opacity` (0 to 1): through its FadingShadow where it has one, else through an
// opacity effect that goes again once the widget is whole.
void setFade(QWidget* widget, qreal opacity);

} // namespace quorvane

#pragma once

#include <QGraphicsDropShadowEffect>

class QWidget;

namespace quorvane {

// A drop shadow that also fades its widget: a view that casts a shadow and comes and goes with a fade
// is drawn once per frame, where an opacity effect over the shadowed widget would draw it twice.
class FadingShadow final : public QGraphicsDropShadowEffect {
    Q_OBJECT
public:
    FadingShadow(const QColor& colour, qreal blur, QPointF offset, QObject* parent = nullptr);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

protected:
    void draw(QPainter* painter) override;

private:
    qreal m_opacity = 1;
};

// Draws `widget` at `opacity` (0 to 1): through its FadingShadow where it has one, else through an
// opacity effect that goes again once the widget is whole.
void setFade(QWidget* widget, qreal opacity);

} // namespace quorvane

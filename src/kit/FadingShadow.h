#pragma once

#include <QGraphicsDropShadowEffect>
#include <QImage>

class QWidget;

namespace quorvane {

// A drop shadow that also fades its widget: a view that casts a shadow and comes and goes with a fade
// is drawn once per frame, where an opacity effect over the shadowed widget would draw it twice.
// The shadow is kept for the widget's size. A card that grows or shrinks by rows (the command palette's
// as the typed text filters it) has a new shadow at once: where the outline differs from the one last
// blurred only by the length of its straight sides, the blurred shadow is stretched along them, which
// is what the blur gives there to within its rounding.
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
    // The shadow of `source`, stretched from the last one blurred where that can be, else blurred.
    QImage shadowFor(const QPixmap& source);

    qreal m_opacity = 1;
    QImage m_shadow; // for the size of the source last drawn
    // The last source blurred, its alpha only, and its shadow.
    QImage m_blurredAlpha;
    QImage m_blurred;
};

// Draws `widget` at `opacity` (0 to 1): through its FadingShadow where it has one, else through an
// opacity effect that goes again once the widget is whole.
void setFade(QWidget* widget, qreal opacity);

} // namespace quorvane

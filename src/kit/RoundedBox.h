#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace quorvane {

// A rounded rectangle behind its children: the fill, and a one-point outline when one is given.
class RoundedBox : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QColor fill;
        qreal radius = 0;
        QColor outline = Qt::transparent;
        // How far the shape sits inside the widget: half a point keeps the outline's stroke within it.
        qreal inset = 0.5;
    };

    explicit RoundedBox(const Look& look, QWidget* parent = nullptr);

    void setFill(const QColor& fill);
    void setOutline(const QColor& outline);

    // The same shape for a widget that paints its own: `area` is what the widget covers.
    static void paint(QPainter& painter, const QRectF& area, const Look& look);
    // The shape over a widget of `size` from `painter`'s origin, as paint() draws it, for widgets that are
    // drawn often. The raster engine hands the many short spans of a rounded outline to its fill threads,
    // which costs more than the drawing; so the shape is drawn once per look, just large enough for its
    // corners, and its middle row and column are stretched along the straight edges, where every row is
    // alike.
    static void paintStretched(QPainter& painter, QSize size, const Look& look, qreal ratio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

} // namespace quorvane

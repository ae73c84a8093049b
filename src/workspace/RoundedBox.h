#pragma once

#include <QColor>
#include <QWidget>

namespace quorvane {

// A rounded rectangle behind its children: the fill, and a 1-point outline when one is given.
class RoundedBox final : public QWidget {
    Q_OBJECT
public:
    RoundedBox(const QColor& fill, qreal radius, const QColor& outline = Qt::transparent, QWidget* parent = nullptr);

    void setFill(const QColor& fill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    qreal m_radius;
    QColor m_outline;
};

} // namespace quorvane

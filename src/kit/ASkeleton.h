#pragma once

#include <QWidget>

class QAbstractAnimation;

namespace quorvane {

// A pulsing placeholder list shown while data loads: `rows` rows of a circle, two bars and a pill.
// One repeating animation moves the fill between two opacities while the view is on screen.
class ASkeleton final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal pulse READ pulse WRITE setPulse)
public:
    explicit ASkeleton(int rows, QWidget* parent = nullptr);

    struct Bars {
        int first;
        int second;
    };
    // The widths of row `row`'s two bars, varied so the rows do not look stamped.
    static Bars barWidths(int row);

    qreal pulse() const { return m_pulse; }
    void setPulse(qreal pulse);
    const QAbstractAnimation* animation() const { return m_animation; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_rows;
    qreal m_pulse = 0;
    QAbstractAnimation* m_animation;
};

} // namespace quorvane

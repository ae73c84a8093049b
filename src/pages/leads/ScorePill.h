#pragma once

#include <QWidget>

namespace quorvane {

// The score badge of a unified lead: the score in its colour on a faint capsule of the same colour.
class ScorePill final : public QWidget {
    Q_OBJECT
public:
    static constexpr int pillWidth = 38;

    explicit ScorePill(int score, QWidget* parent = nullptr);

    // The pill's height; list rows paint the same pill through paint().
    static int pillHeight();
    static void paint(QPainter& painter, const QRect& rect, int score);

    QSize sizeHint() const override { return {pillWidth, pillHeight()}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_score;
};

} // namespace quorvane

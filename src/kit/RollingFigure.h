#pragma once

#include <QLabel>

class QVariantAnimation;

namespace quorvane {

// A figure whose changing digits roll: each character that differs from the figure before moves up out
// of its place, fading, as the new one comes up from below (a figure of another length rolls whole).
class RollingFigure final : public QLabel {
    Q_OBJECT
public:
    RollingFigure(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);

    // Shows `text`; a figure still rolling stops where it was going and rolls on from there.
    void roll(const QString& text);
    bool rolling() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    QString m_from;
    qreal m_progress = 1;
    QVariantAnimation* m_roll;
};

} // namespace quorvane

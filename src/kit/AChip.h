#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace quorvane {

// A small capsule label: white text on a solid tint, or tint-coloured text on a faint tint.
class AChip final : public QWidget {
    Q_OBJECT
public:
    AChip(const QString& text, const QColor& tint, bool filled, QWidget* parent = nullptr);

    // The chip drawn on a transparent pixmap, for views that paint their rows themselves.
    static QPixmap render(const QString& text, const QColor& tint, bool filled);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setTint(const QColor& tint);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_tint;
    bool m_filled;
};

} // namespace quorvane

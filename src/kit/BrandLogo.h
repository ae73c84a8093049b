#pragma once

#include <QImage>
#include <QWidget>

namespace quorvane {

// The Quorvane logo, as wide as offered at its aspect ratio, drawn for the dark sidebar it heads.
// Without the "quorvane-logo" resource it is empty, hidden and takes no space.
class BrandLogo final : public QWidget {
    Q_OBJECT
public:
    explicit BrandLogo(QWidget* parent = nullptr);

    // The artwork's dark word mark, made for paper, turned to `ink`; the coloured mark stays as drawn.
    static QImage onDarkSurface(const QImage& artwork);

    bool isEmpty() const { return m_image.isNull(); }
    void setVisible(bool visible) override;
    bool hasHeightForWidth() const override { return !isEmpty(); }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

} // namespace quorvane

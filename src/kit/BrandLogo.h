#pragma once

#include <QImage>
#include <QWidget>

namespace quorvane {

// The Quorvane logo, as wide as offered at its aspect ratio. Without the "quorvane-logo" resource it
// is empty, hidden and takes no space.
class BrandLogo final : public QWidget {
    Q_OBJECT
public:
    explicit BrandLogo(QWidget* parent = nullptr);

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

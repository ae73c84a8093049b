#pragma once

#include <QPixmap>
#include <QWidget>

namespace quorvane {

// A still picture of a view that leaves, drawn at an opacity with the painter; clicks pass through. The
// view itself can go at once, its shortcuts and requests with it.
class Picture final : public QWidget {
    Q_OBJECT
public:
    // Over `source` where it stands; `still` is its picture when made ahead, else it is drawn now.
    Picture(QWidget& source, QWidget* parent, const QPixmap& still = {});

    void setOpacity(qreal opacity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    qreal m_opacity = 1;
};

} // namespace quorvane

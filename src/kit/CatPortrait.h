#pragma once

#include <QImage>
#include <QPixmap>
#include <QTransform>
#include <QWidget>

#include <future>

class QPropertyAnimation;

namespace quorvane {

// The assistant's round portrait over a soft blue glow. While thinking it leans and grows a little,
// springing between the poses; under reduce motion it stays upright at its size.
class CatPortrait final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal lean READ lean WRITE setLean)
public:
    CatPortrait(int size, bool thinking, QWidget* parent = nullptr);

    bool thinking() const { return m_thinking; }
    void setThinking(bool thinking);

    qreal lean() const { return m_lean; }
    void setLean(qreal lean);
    // The pose drawn now: scale about the centre, then a tilt about the bottom centre.
    QTransform pose() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap scaledFace();

    int m_size;
    bool m_thinking;
    qreal m_lean;
    qreal m_ratio; // the device pixels per point the face is scaled for
    std::shared_future<QImage> m_faceReading;
    QPixmap m_face; // made at the first paint
    QPropertyAnimation* m_spring;
};

} // namespace quorvane

#pragma once

#include <QPixmap>
#include <QWidget>

namespace quorvane {

// A view sliding across a fixed part of its parent, drawn as a picture over a still of what lies beneath:
// a frame costs two pictures drawn, and neither the view nor what it passes over is laid out or drawn
// again while it moves. Clicks pass through to what stands beneath.
class SlidingPicture final : public QWidget {
    Q_OBJECT
public:
    // Covers `area` of `parent`; `moving` is drawn at offset() from the area's top left.
    SlidingPicture(QPixmap moving, const QRect& area, QWidget* parent);

    // What lies beneath, as the parent shows the area without what slides. Without one (a null
    // picture) this is see-through and what lies beneath is drawn as usual: a page fading in there, say,
    // that a still would stop.
    void setBackdrop(QPixmap backdrop);
    // Where the view's picture is drawn, and how opaque.
    void place(QPoint offset, qreal opacity = 1);
    QPoint offset() const { return m_offset; }
    const QPixmap& moving() const { return m_moving; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_moving;
    QPixmap m_backdrop;
    QPoint m_offset;
    qreal m_opacity = 1;
};

} // namespace quorvane

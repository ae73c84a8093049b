#pragma once

#include "kit/Presence.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QPixmap;
class QRect;
class QVariantAnimation;
class QWidget;

namespace quorvane {

class SlidingPicture;

// The drawer over a page's trailing edge. It stands as tall as the page against its right edge, placed
// from the page's width whenever that changes (the side chat opening or closing, the window resized).
// The page holds it as a member. It enters and leaves by moving in from the trailing edge together with
// a fade: a picture of it moves over a still of the page, so that neither is laid out or drawn again
// each frame, while the drawer itself stands in place beneath from the start, taking keys and clicks.
class DrawerSlot final : public QObject {
    Q_OBJECT
public:
    // The main window's drawer by default: ease-out over 0.2 s, casting its shadow towards the page.
    struct Look {
        motion::Curve curve = motion::easeOut(0.2);
        bool shadow = true;
    };

    explicit DrawerSlot(QWidget& page);
    DrawerSlot(QWidget& page, Look look);

    QWidget* drawer() const { return m_drawer; }
    // A drawer leaving is a picture that clicks pass through; none once it is gone.
    bool leaving() const { return !m_leaving.isEmpty(); }
    // The drawer moving in, or none.
    bool entering() const { return m_drawer && m_presence.moving(); }

    // Shows `drawer`, a new child of the page; an open drawer leaves as the new one enters.
    void open(QWidget* drawer);
    // The open drawer leaves. The drawer itself goes at once (deleted later, for its own close button
    // may be the caller), and its picture moves out.
    void close();
    // Every move ends where it was going.
    void finish();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void leave();
    void place();
    // The part of the page a drawer of `width` moves across, its shadow included.
    QRect area(int width) const;
    // The drawer and its shadow as one picture.
    QPixmap pictureOf(QWidget& drawer) const;
    // A picture `presence` of the way in.
    void placePicture(SlidingPicture& picture, qreal presence) const;

    QWidget& m_page;
    Look m_look;
    QPointer<QWidget> m_drawer;
    QPointer<QWidget> m_shadow;
    QPointer<SlidingPicture> m_entering;
    Presence m_presence;
    struct Leaving {
        QPointer<SlidingPicture> picture;
        QPointer<QVariantAnimation> move;
    };
    QList<Leaving> m_leaving;
};

} // namespace quorvane

#pragma once

#include "kit/Motion.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace quorvane {

// A view replaced in place, as it goes and as its successor comes: a still picture of the old view
// fades out while one of the new view fades in out of the canvas and moves into place; the new view
// itself stands in place beneath, taking clicks, and shows once the fade ends. A frame costs two
// pictures drawn with the painter, of what is in view only: a page far taller than the window costs
// what a short one does, and the page is not drawn again each frame (an opacity effect would render it
// whole into a picture every frame).
class PageFade final : public QWidget {
    Q_OBJECT
public:
    struct Look {
        motion::Curve curve;
        bool fadeIn = true; // the new view fades in; else it shows as it is under the old one's picture
        int rise = 0;       // the new view comes up from this far below its place
        int sink = 0;       // the old view's picture sinks this far as it fades
    };

    // What of a view is in view, as a still picture, and where in the view it is.
    struct Still {
        QPixmap picture;
        QPoint at;
    };
    // Only the part in view: a page can be far taller than the window.
    static Still stillOf(QWidget& view);

    // Starts over `entering`, the new view (or the old one redrawn), standing where it belongs;
    // `leaving` is the old view's still (empty when none). A fade still running over a sibling ends
    // first, where it was going.
    static PageFade* start(const Still& leaving, QWidget& entering, const Look& look);
    // The fade running among the children of `area`, or null.
    static PageFade* running(const QWidget& area);

    // Jumps to the end: the new view shows, the pictures are gone.
    void finish();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PageFade(const Still& leaving, QWidget& entering, const Look& look);
    // The new view's picture, made once, when the fade first needs it.
    void takeEntering();

    Still m_leaving;
    Still m_entering; // only while the new view fades in, from its first step
    QPointer<QWidget> m_view;
    Look m_look;
    qreal m_progress = 0;
    bool m_finished = false;
    QVariantAnimation* m_move;
};

} // namespace quorvane

#pragma once

#include "kit/Motion.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace quorvane {

// A view replaced in place, as it goes and as its successor comes: a still picture of the old view
// fades out over the new one, which grows out of the canvas while it moves into place. Both are drawn
// with the painter over what is in view only, so a page far taller than the window costs what a short
// one does (an opacity effect renders the whole widget into a picture each frame).
class PageFade final : public QWidget {
    Q_OBJECT
public:
    struct Look {
        motion::Curve curve;
        bool fadeIn = true; // the new view fades in; else it shows whole under the old one's picture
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

    // Jumps to the end: the new view in its place, the picture gone.
    void finish();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PageFade(const Still& leaving, QWidget& entering, const Look& look);
    void step(qreal progress);

    Still m_leaving;
    QPointer<QWidget> m_entering;
    QPoint m_place;
    Look m_look;
    qreal m_progress = 0;
    bool m_finished = false;
    QVariantAnimation* m_move;
};

} // namespace quorvane

#pragma once

#include <QRectF>
#include <QString>
#include <QTransform>

namespace quorvane {

// How the cat portrait stands in one frame: a breathing scale about the centre, a tilt about the bottom
// centre and a vertical bob, in that order.
struct CatPose {
    double scale = 1;
    double degrees = 0;
    double offsetY = 0;

    // The pose at time t (seconds since 2001-01-01) for an assistant state; only "Speaking", "Listening"
    // and "Thinking", exactly so written, move beyond breathing, and nothing moves under reduce motion.
    static CatPose at(const QString& state, double t, bool reduced);

    // Maps the portrait's fitted frame into the widget.
    QTransform transform(const QRectF& frame) const;

    bool operator==(const CatPose&) const = default;
};

} // namespace quorvane

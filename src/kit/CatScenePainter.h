#pragma once

#include <QRectF>

class QPainter;

namespace quorvane {

class CatScene;

// Draws the cat's scene with QPainter alone, so it shows on every platform and in grab(): each shape is
// projected through the scene's camera (60° vertical field of view) and painted from far to near,
// lit from the camera.
class CatScenePainter {
public:
    static void paint(QPainter& painter, const CatScene& scene, const QRectF& viewport);
};

} // namespace quorvane

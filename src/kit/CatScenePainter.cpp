/*
 * Paints the cat scene as flat outlines filled or stroked in shaded tones. paint() finds the
 * camera, flattens the tree into a list of placed shapes with world matrices, sorts it by distance
 * and hands each entry to the routine for its shape. These routines share one Projection, which
 * turns scene units into painter coordinates.
 */
#include "kit/CatScenePainter.h"

#include "kit/CatScene.h"

#include <QLinearGradient>
#include <QMatrix4x4>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvane {

namespace {

constexpr double fieldOfView = 60 * std::numbers::pi / 180;
constexpr int circleSegments = 48;

// QMatrix4x4 multiplies each call on the right, so the last call acts on a point first: scale, the
// turns about z, y and x, then the move. Another call order would stretch or swing the parts.
QMatrix4x4 localTransform(const CatNode& node)
{
    constexpr float toDegrees = 180 / std::numbers::pi_v<float>;
    QMatrix4x4 m;
    m.translate(node.position);
    // Rotations about z first, then y, then x.
    m.rotate(node.rotation.x() * toDegrees, 1, 0, 0);
    m.rotate(node.rotation.y() * toDegrees, 0, 1, 0);
    m.rotate(node.rotation.z() * toDegrees, 0, 0, 1);
    m.scale(node.scale);
    return m;
}

// A shape ready to paint. `node` points into the scene, which must stay unchanged while the list
// is in use; `distance` runs from the eye to the shape's origin, not to its surface.
struct Placed {
    const CatNode* node;
    QMatrix4x4 world;
    double distance;
};

class Projection {
public:
    // The focal length follows from the viewport's height alone: at height 200 it is 100 / tan
    // 30°, about 173, so one scene unit at depth 7 covers some 25 units of the painter. A wider
    // viewport shows more at the sides, not a bigger cat.
    Projection(QVector3D eye, const QRectF& viewport)
        : m_eye(eye)
        , m_centre(viewport.center())
        , m_focal(viewport.height() / 2 / std::tan(fieldOfView / 2))
    {
    }

    // The eye looks straight along negative z, so points must have a smaller z than the eye; depth
    // 0 has no projection. The y term is subtracted because painter coordinates grow downwards.
    QPointF point(QVector3D world) const
    {
        const QVector3D v = world - m_eye;
        const double depth = -v.z();
        return {m_centre.x() + m_focal * v.x() / depth, m_centre.y() - m_focal * v.y() / depth};
    }

    double scaleAt(QVector3D world) const { return m_focal / -(world - m_eye).z(); }

    // The outline of the ellipsoid {centre + A·u : |u| ≤ 1}, projected through the tangent map of the
    // camera at its centre.
    QPainterPath ellipsoid(const QMatrix4x4& world, float radius, double* longest) const
    {
        const QVector3D centre = world.map(QVector3D());
        const QVector3D v = centre - m_eye;
        const double depth = -v.z();
        // Rows of the derivative of point() at the centre. The third entry tells how the image
        // shifts as the point nears the eye, which is zero for a shape on the view axis.
        const double jx[3] = {m_focal / depth, 0, m_focal * v.x() / (depth * depth)};
        const double jy[3] = {0, -m_focal / depth, -m_focal * v.y() / (depth * depth)};
        double bx[3];
        double by[3];
        for (int column = 0; column < 3; ++column) {
            QVector3D axis;
            axis[column] = radius;
            const QVector3D a = world.mapVector(axis);
            bx[column] = jx[0] * a.x() + jx[1] * a.y() + jx[2] * a.z();
            by[column] = jy[0] * a.x() + jy[1] * a.y() + jy[2] * a.z();
        }
        // These are the entries of B·Bᵀ, whose eigenvalues, mean ± spread, are the squared half
        // axes of the outline. With xx = 9, yy = 4 and xy = 0 the mean is 6.5 and the spread 2.5,
        // giving half axes 3 and 2.
        const double xx = bx[0] * bx[0] + bx[1] * bx[1] + bx[2] * bx[2];
        const double xy = bx[0] * by[0] + bx[1] * by[1] + bx[2] * by[2];
        const double yy = by[0] * by[0] + by[1] * by[1] + by[2] * by[2];
        const double mean = (xx + yy) / 2;
        const double spread = std::hypot((xx - yy) / 2, xy);
        const double major = std::sqrt(mean + spread);
        // Rounding can push a very flat outline's value just below zero, where the root would be
        // NaN.
        const double minor = std::sqrt(std::max(0.0, mean - spread));
        const double angle = std::atan2(2 * xy, xx - yy) / 2 * 180 / std::numbers::pi;
        *longest = major;

        QPainterPath outline;
        outline.addEllipse(QPointF(), major, minor);
        QTransform place;
        place.translate(point(centre).x(), point(centre).y());
        place.rotate(angle);
        return place.map(outline);
    }

private:
    QVector3D m_eye;
    QPointF m_centre;
    double m_focal;
};

// Andrew's monotone chain; the cone's outline is the hull of its two end circles.
QPolygonF convexHull(QList<QPointF> points)
{
    std::sort(points.begin(), points.end(),
              [](QPointF a, QPointF b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    const auto cross = [](QPointF o, QPointF a, QPointF b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    QList<QPointF> hull(points.size() * 2);
    qsizetype k = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The second chain runs back from the last point but one. `lower` keeps it from removing
    // points of the first chain, and it ends on the starting point again, which the resize below
    // cuts off.
    for (qsizetype i = points.size() - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(std::max<qsizetype>(k - 1, 0));
    return QPolygonF(hull);
}

QList<QPointF> projectedCircle(const Projection& projection, const QMatrix4x4& world, float radius, float y)
{
    QList<QPointF> points;
    for (int i = 0; i < circleSegments; ++i) {
        const double a = 2 * std::numbers::pi * i / circleSegments;
        points.append(projection.point(world.map(QVector3D(radius * std::cos(a), y, radius * std::sin(a)))));
    }
    return points;
}

void paintSphere(QPainter& painter, const Projection& projection, const Placed& placed, const CatSphere& sphere)
{
    double radius = 0;
    const QPainterPath outline = projection.ellipsoid(placed.world, sphere.radius, &radius);
    const QPointF centre = projection.point(placed.world.map(QVector3D()));
    // For a round outline of radius 100 the light falls 30 left and 35 up, 46 from the centre. The
    // far rim is then 146 away, about where the gradient's 145 reaches its darkest tone.
    const QPointF lit = centre + QPointF(-0.3 * radius, -0.35 * radius);
    const QColor colour = placed.node->colour;

    QRadialGradient shade(lit, radius * 1.45);
    shade.setColorAt(0, colour.lighter(125));
    shade.setColorAt(0.55, colour);
    shade.setColorAt(1, colour.darker(175));
    painter.fillPath(outline, shade);

    if (placed.node->roughness) {
        // The smoother the surface, the brighter its highlight.
        QColor glint(255, 255, 255, int(150 * (1 - *placed.node->roughness)));
        QRadialGradient highlight(lit, radius * 0.45);
        highlight.setColorAt(0, glint);
        glint.setAlpha(0);
        highlight.setColorAt(1, glint);
        painter.fillPath(outline, highlight);
    }
}

void paintCone(QPainter& painter, const Projection& projection, const Placed& placed, const CatCone& cone)
{
    QList<QPointF> ends = projectedCircle(projection, placed.world, cone.bottomRadius, -cone.height / 2);
    ends += projectedCircle(projection, placed.world, cone.topRadius, cone.height / 2);
    const QPolygonF outline = convexHull(ends);

    const QPointF base = projection.point(placed.world.map(QVector3D(0, -cone.height / 2, 0)));
    const QPointF apex = projection.point(placed.world.map(QVector3D(0, cone.height / 2, 0)));
    const QPointF along = apex - base;
    const double length = std::hypot(along.x(), along.y());
    const double half = cone.bottomRadius * projection.scaleAt(placed.world.map(QVector3D()));
    // Seen end on, base and apex coincide and give no direction; a horizontal one then avoids
    // dividing by zero.
    const QPointF across = length > 0 ? QPointF(-along.y(), along.x()) / length * half : QPointF(half, 0);
    const QColor colour = placed.node->colour;
    QLinearGradient shade(base + across, base - across);
    shade.setColorAt(0, colour.darker(170));
    shade.setColorAt(0.55, colour.lighter(115));
    shade.setColorAt(1, colour.darker(150));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawPolygon(outline);
}

void paintTorus(QPainter& painter, const Projection& projection, const Placed& placed, const CatTorus& torus)
{
    QPainterPath ring;
    ring.addPolygon(QPolygonF(projectedCircle(projection, placed.world, torus.ringRadius, 0)));
    ring.closeSubpath();
    const double width = 2 * torus.pipeRadius * projection.scaleAt(placed.world.map(QVector3D()));
    const QColor colour = placed.node->colour;
    // A cone painted earlier leaves its gradient set as the brush, which would fill the middle of
    // the ring.
    painter.setBrush(Qt::NoBrush);
    // A tube lit from the front: dark rim, body colour, a lighter line along the middle.
    const std::pair<double, QColor> bands[] = {{1.0, colour.darker(175)}, {0.7, colour}, {0.25, colour.lighter(125)}};
    for (const auto& [share, tone] : bands) {
        painter.setPen(QPen(tone, width * share, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(ring);
    }
}

void place(const CatNode& node, const QMatrix4x4& parent, QVector3D eye, QList<Placed>& out)
{
    const QMatrix4x4 world = parent * localTransform(node);
    if (!std::holds_alternative<std::monostate>(node.shape) && !std::holds_alternative<CatCamera>(node.shape))
        out.append({&node, world, double(world.map(QVector3D()).distanceToPoint(eye))});
    for (const CatNode& child : node.children)
        place(child, world, eye, out);
}

const CatNode* camera(const CatNode& node)
{
    for (const CatNode& child : node.children) {
        if (std::holds_alternative<CatCamera>(child.shape))
            return &child;
        if (const CatNode* found = camera(child))
            return found;
    }
    return nullptr;
}

} // namespace

void CatScenePainter::paint(QPainter& painter, const CatScene& scene, const QRectF& viewport)
{
    const CatNode* eyeNode = camera(scene.root());
    if (!eyeNode || viewport.isEmpty())
        return;
    // Only the camera node's own position is read, so its parents must carry no transform, as
    // CatScene::build() arranges; a rotation on the camera would have no effect.
    const QVector3D eye = eyeNode->position;
    QList<Placed> shapes;
    place(scene.root(), QMatrix4x4(), eye, shapes);
    // Whole shapes cover one another by the distance of their origins: the tail at about 7.32 goes
    // down before the body at 7.09. Equal distances, as for the pair of ears, keep the tree's
    // order.
    std::stable_sort(shapes.begin(), shapes.end(),
                     [](const Placed& a, const Placed& b) { return a.distance > b.distance; });

    const Projection projection(eye, viewport);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Placed& placed : shapes) {
        if (const auto* sphere = std::get_if<CatSphere>(&placed.node->shape))
            paintSphere(painter, projection, placed, *sphere);
        else if (const auto* cone = std::get_if<CatCone>(&placed.node->shape))
            paintCone(painter, projection, placed, *cone);
        else if (const auto* torus = std::get_if<CatTorus>(&placed.node->shape))
            paintTorus(painter, projection, placed, *torus);
    }
    painter.restore();
}

} // namespace quorvane

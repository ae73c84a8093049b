#pragma once

#include <QColor>
#include <QString>
#include <QVector3D>

#include <optional>
#include <variant>
#include <vector>

namespace quorvane {

// The primitives the fallback cat is made of, sized in scene units like the shapes of a 3-D toolkit:
// a cone stands on the y axis centred at its origin, a torus lies in the xz plane.
struct CatCamera {};
struct CatSphere {
    float radius = 0;
};
struct CatCone {
    float topRadius = 0;
    float bottomRadius = 0;
    float height = 0;
};
struct CatTorus {
    float ringRadius = 0;
    float pipeRadius = 0;
};

// One node of the cat's scene graph: a transform (translation, then rotation, then scale) and at most
// one shape. Rotations are Euler angles in radians, applied about z, then y, then x.
struct CatNode {
    QString name;
    std::variant<std::monostate, CatCamera, CatSphere, CatCone, CatTorus> shape;
    QColor colour;
    // Spheres are glossy; the ears and the tail only have a diffuse colour.
    std::optional<float> roughness;
    QVector3D position;
    QVector3D scale{1, 1, 1};
    QVector3D rotation;
    std::vector<CatNode> children;
};

// The plain scene of the fallback cat: a camera node and the node "cat" under the root.
class CatScene {
public:
    static CatScene build();

    CatNode& root() { return m_root; }
    const CatNode& root() const { return m_root; }

    // The first node of that name among the descendants of `from`, depth first; nullptr when none.
    static CatNode* find(CatNode& from, const QString& name);

private:
    CatNode m_root;
};

} // namespace quorvane

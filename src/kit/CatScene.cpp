/*
 * Builds the fallback cat as a tree of nodes held by value and looks nodes up in it. Two helpers
 * fill in shape, colour and place, and build() hangs the finished cat and a camera side by side
 * under an untransformed root. Painting order comes from each shape's distance to that camera, so
 * the z offsets of the face parts decide what covers what.
 */
#include "kit/CatScene.h"

#include <numbers>

namespace quorvane {

namespace {

const QColor blue = QColor::fromRgbF(0.2f, 0.51f, 0.91f);
const QColor white = QColor::fromRgbF(1, 1, 1);
const QColor pupilColour = QColor::fromRgbF(0.04f, 0.1f, 0.23f);
// The desktop's system blue and dark grey (one third white).
const QColor systemBlue = QColor(10, 132, 255);
const QColor darkGrey = QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3);
constexpr float roughness = 0.38f;

CatNode sphere(const QString& name, float radius, const QColor& colour, QVector3D position, QVector3D scale)
{
    CatNode node;
    node.name = name;
    node.shape = CatSphere{radius};
    node.colour = colour;
    node.roughness = roughness;
    node.position = position;
    node.scale = scale;
    return node;
}

CatNode ear(float x)
{
    CatNode node;
    node.shape = CatCone{0.02f, 0.34f, 0.8f};
    node.colour = blue;
    node.position = {x, 1.45f, 0};
    // A negative turn about z leans the tip towards positive x, so both ears tilt outwards.
    node.rotation = {0, 0, x > 0 ? -0.22f : 0.22f};
    return node;
}

} // namespace

CatScene CatScene::build()
{
    CatNode cat;
    cat.name = QStringLiteral("cat");
    auto& parts = cat.children;
    parts.push_back(sphere(QStringLiteral("body"), 0.8f, blue, {0, -0.5f, 0}, {0.85f, 1, 0.7f}));
    parts.push_back(sphere(QStringLiteral("head"), 0.9f, blue, {0, 0.7f, 0}, {1, 0.86f, 0.8f}));
    for (const float x : {-0.57f, 0.57f}) {
        parts.push_back(ear(x));
        parts.push_back(sphere(QStringLiteral("paw"), 0.28f, white, {0.7f * x, -1.05f, 0.3f}, {1, 0.65f, 1.2f}));
    }
    for (const float x : {-0.32f, 0.32f}) {
        // The centres step towards the camera, z 0.65, 0.73 and 0.78, so the pupil covers the eye
        // and the shine covers the pupil.
        parts.push_back(sphere(QStringLiteral("eye"), 0.2f, white, {x, 0.82f, 0.65f}, {1, 1.16f, 0.4f}));
        parts.push_back(sphere(QStringLiteral("pupil"), 0.115f, pupilColour, {x, 0.82f, 0.73f}, {0.85f, 1.18f, 0.45f}));
        parts.push_back(sphere(QStringLiteral("shine"), 0.038f, white, {x - 0.025f, 0.87f, 0.78f}, {1, 1, 0.5f}));
    }
    parts.push_back(sphere(QStringLiteral("muzzle"), 0.3f, white, {0, 0.38f, 0.63f}, {1.2f, 0.7f, 0.5f}));
    parts.push_back(sphere(QStringLiteral("nose"), 0.09f, systemBlue, {0, 0.46f, 0.81f}, {1, 0.65f, 0.6f}));
    parts.push_back(sphere(QStringLiteral("mouth"), 0.06f, darkGrey, {0, 0.29f, 0.8f}, {1, 0.4f, 0.4f}));
    CatNode tail;
    tail.shape = CatTorus{0.55f, 0.12f};
    tail.colour = blue;
    tail.position = {0.78f, -0.48f, -0.2f};
    // A quarter turn about x stands the flat ring upright, facing the camera.
    tail.rotation = {std::numbers::pi_v<float> / 2, 0, 0};
    parts.push_back(tail);

    CatNode camera;
    camera.shape = CatCamera{};
    camera.position = {0, 0.6f, 7};

    CatScene scene;
    scene.m_root.children.push_back(std::move(camera));
    scene.m_root.children.push_back(std::move(cat));
    return scene;
}

// Each child is tested before its own descendants and its later siblings, so "eye" gives the one
// at x = -0.32; `from` itself is not tested. The pointer goes stale when a children vector on the
// way to the node reallocates.
CatNode* CatScene::find(CatNode& from, const QString& name)
{
    for (CatNode& child : from.children) {
        if (child.name == name)
            return &child;
        if (CatNode* found = find(child, name))
            return found;
    }
    return nullptr;
}

} // namespace quorvane

/*
 * Checks an animated cat from the bottom up: the node tree as built, the timed actions that move
 * its nodes, the pose worked out for a picture of it, and the widgets that show either one. A test
 * with a _data twin runs once for each row of that twin's table. The tree tests pin child
 * positions that the widget tests then use as plain indexes. Where a widget's motion is measured,
 * a ManualClock is made before the widget and time is moved by hand. The reduce-motion setting is
 * shared by the whole process, so it is reset after each test.
 */
#include "kit/CatActions.h"
#include "kit/CatPose.h"
#include "kit/CatScene.h"
#include "kit/Colors.h"
#include "kit/PortraitImage.h"
#include "kit/SceneCat.h"
#include "kit/TevoCat.h"
#include "platform/ReduceMotion.h"
#include "platform/ResourceLocator.h"
#include "support/TestMain.h"

#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QTimer>

#include <numbers>

using namespace quorvane;

namespace {

// A plain tag for the table's shape column, since a node itself holds its shape as a variant with
// different sizes in each alternative.
enum class Shape { Sphere, Cone, Torus };

// A shape's sizes in the order the table gives them.
QList<float> sizes(const CatNode& node)
{
    // get_if gives null when the variant holds another alternative, so only the matching branch
    // returns.
    if (const auto* s = std::get_if<CatSphere>(&node.shape))
        return {s->radius};
    if (const auto* c = std::get_if<CatCone>(&node.shape))
        return {c->topRadius, c->bottomRadius, c->height};
    if (const auto* t = std::get_if<CatTorus>(&node.shape))
        return {t->ringRadius, t->pipeRadius};
    // A camera ends up here. No row of the table expects an empty list, so such a node fails the
    // size check.
    return {};
}

Shape shapeOf(const CatNode& node)
{
    if (std::holds_alternative<CatCone>(node.shape))
        return Shape::Cone;
    if (std::holds_alternative<CatTorus>(node.shape))
        return Shape::Torus;
    // This is also the answer for a camera, so the tag alone does not prove a sphere; the sizes
    // compared right after it do.
    return Shape::Sphere;
}

// Compares by distance because products such as 0.7f * -0.57f may round differently from the
// scene's own arithmetic. The limit is absolute and still tight: a cat 0.1 s into a breath is
// about 0.0024 away from one at rest.
bool near(QVector3D a, QVector3D b) { return (a - b).length() < 1e-5f; }

// Child 0 is the camera, an order that rootHoldsTheCameraThenTheCat checks.
const CatNode& catOf(const SceneCat& view) { return view.scene().root().children[1]; }

// Index 14 must match the "mouth" row of catPartsInOrder_data. Inserting a part before it shifts
// this index too.
const CatNode& mouthOf(const SceneCat& view) { return catOf(view).children[14]; }

// QWidget has properties for an accessible name and description but none for a value, so the value
// is read through the accessibility interface, as a screen reader would.
QString accessibleValue(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Value);
}

// findChild also searches below direct children and gives null if there is no timer, so the widget
// passed in must own one even while it stands still.
bool framesRun(const QWidget& widget) { return widget.findChild<QTimer*>()->isActive(); }

} // namespace

// Lets a Shape travel in a test table, which stores its values by meta type. The macro specialises
// a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Shape)

class CatSceneTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, also after a failure. Without
    // it, a row that ends with reduce motion on would freeze the cat in the rows that follow.
    void cleanup() { ReduceMotion::instance().set(false); }

    void rootHoldsTheCameraThenTheCat()
    {
        const CatScene scene = CatScene::build();
        // A failed QCOMPARE returns from the test, so the indexing below is reached only with both
        // children present.
        QCOMPARE(scene.root().children.size(), 2u);
        const CatNode& camera = scene.root().children[0];
        QVERIFY(std::holds_alternative<CatCamera>(camera.shape));
        QCOMPARE(camera.position, QVector3D(0, 0.6f, 7));
        QCOMPARE(scene.root().children[1].name, QStringLiteral("cat"));
        QCOMPARE(scene.root().children[1].children.size(), 16u);
    }

    // One row for each of the cat's 16 children, in child order. The empty names are part of the
    // expectation: ears and tail cannot be found by name.
    void catPartsInOrder_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<QList<float>>("size");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QVector3D>("position");
        QTest::addColumn<QVector3D>("scale");
        QTest::addColumn<QVector3D>("rotation");
        QTest::addColumn<bool>("glossy");

        // QColor keeps 16 bits for each channel and compares them all, so these must be built from
        // the same fractions as the scene's colours. Rounding 0.51 to 130 of 255 gives 33410
        // instead of 33423 and would not compare equal.
        const QColor blue = QColor::fromRgbF(0.2f, 0.51f, 0.91f);
        const QColor white = Qt::white;
        const QColor pupil = QColor::fromRgbF(0.04f, 0.1f, 0.23f);
        const QVector3D one(1, 1, 1);
        const QVector3D none;
        // The return type is spelled out because a deduced one would drop the reference, and
        // QTestData cannot be copied.
        const auto row = [](const char* tag) -> QTestData& { return QTest::newRow(tag); };
        row("body") << 0 << "body" << Shape::Sphere << QList<float>{0.8f} << blue << QVector3D(0, -0.5f, 0)
                    << QVector3D(0.85f, 1, 0.7f) << none << true;
        row("head") << 1 << "head" << Shape::Sphere << QList<float>{0.9f} << blue << QVector3D(0, 0.7f, 0)
                    << QVector3D(1, 0.86f, 0.8f) << none << true;
        // The top radius comes first, so 0.02 against 0.34 makes a nearly pointed ear. The right
        // ear mirrors this one by negating both x and the turn about z.
        row("left ear") << 2 << "" << Shape::Cone << QList<float>{0.02f, 0.34f, 0.8f} << blue
                        << QVector3D(-0.57f, 1.45f, 0) << one << QVector3D(0, 0, 0.22f) << false;
        // A paw sits at 0.7 of its ear's x, here -0.399. Each side adds its ear and then its paw,
        // so the two paws are at indexes 3 and 5.
        row("left paw") << 3 << "paw" << Shape::Sphere << QList<float>{0.28f} << white
                        << QVector3D(0.7f * -0.57f, -1.05f, 0.3f) << QVector3D(1, 0.65f, 1.2f) << none << true;
        row("right ear") << 4 << "" << Shape::Cone << QList<float>{0.02f, 0.34f, 0.8f} << blue
                         << QVector3D(0.57f, 1.45f, 0) << one << QVector3D(0, 0, -0.22f) << false;
        row("right paw") << 5 << "paw" << Shape::Sphere << QList<float>{0.28f} << white
                         << QVector3D(0.7f * 0.57f, -1.05f, 0.3f) << QVector3D(1, 0.65f, 1.2f) << none << true;
        row("left eye") << 6 << "eye" << Shape::Sphere << QList<float>{0.2f} << white << QVector3D(-0.32f, 0.82f, 0.65f)
                        << QVector3D(1, 1.16f, 0.4f) << none << true;
        row("left pupil") << 7 << "pupil" << Shape::Sphere << QList<float>{0.115f} << pupil
                          << QVector3D(-0.32f, 0.82f, 0.73f) << QVector3D(0.85f, 1.18f, 0.45f) << none << true;
        // The shine is not mirrored like the eyes: on both sides it lies 0.025 to the left of the
        // eye's centre, at -0.345 for -0.32 and at 0.295 for 0.32.
        row("left shine") << 8 << "shine" << Shape::Sphere << QList<float>{0.038f} << white
                          << QVector3D(-0.345f, 0.87f, 0.78f) << QVector3D(1, 1, 0.5f) << none << true;
        row("right eye") << 9 << "eye" << Shape::Sphere << QList<float>{0.2f} << white << QVector3D(0.32f, 0.82f, 0.65f)
                         << QVector3D(1, 1.16f, 0.4f) << none << true;
        row("right pupil") << 10 << "pupil" << Shape::Sphere << QList<float>{0.115f} << pupil
                           << QVector3D(0.32f, 0.82f, 0.73f) << QVector3D(0.85f, 1.18f, 0.45f) << none << true;
        row("right shine") << 11 << "shine" << Shape::Sphere << QList<float>{0.038f} << white
                           << QVector3D(0.295f, 0.87f, 0.78f) << QVector3D(1, 1, 0.5f) << none << true;
        row("muzzle") << 12 << "muzzle" << Shape::Sphere << QList<float>{0.3f} << white << QVector3D(0, 0.38f, 0.63f)
                      << QVector3D(1.2f, 0.7f, 0.5f) << none << true;
        row("nose") << 13 << "nose" << Shape::Sphere << QList<float>{0.09f} << QColor(10, 132, 255)
                    << QVector3D(0, 0.46f, 0.81f) << QVector3D(1, 0.65f, 0.6f) << none << true;
        row("mouth") << 14 << "mouth" << Shape::Sphere << QList<float>{0.06f}
                     << QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3) << QVector3D(0, 0.29f, 0.8f)
                     << QVector3D(1, 0.4f, 0.4f) << none << true;
        // Rotations are in radians, so this is a quarter turn about x. Like the ears, the tail has
        // no roughness set.
        row("tail") << 15 << "" << Shape::Torus << QList<float>{0.55f, 0.12f} << blue << QVector3D(0.78f, -0.48f, -0.2f)
                    << one << QVector3D(std::numbers::pi_v<float> / 2, 0, 0) << false;
    }

    void catPartsInOrder()
    {
        QFETCH(int, index);
        const CatScene scene = CatScene::build();
        const CatNode& node = scene.root().children[1].children[size_t(index)];
        QTEST(node.name, "name");
        QTEST(shapeOf(node), "shape");
        QTEST(sizes(node), "size");
        QTEST(node.colour, "colour");
        // The vectors go through near instead of QTEST, which would compare them without this
        // tolerance. The messages tell which of the three was off.
        QFETCH(QVector3D, position);
        QFETCH(QVector3D, scale);
        QFETCH(QVector3D, rotation);
        QVERIFY2(near(node.position, position), "position");
        QVERIFY2(near(node.scale, scale), "scale");
        QVERIFY2(near(node.rotation, rotation), "rotation");
        QFETCH(bool, glossy);
        // A part that is not glossy must have no roughness at all, not merely another number. This
        // check also guards the dereference below, as a mismatch leaves the test here.
        QCOMPARE(node.roughness.has_value(), glossy);
        if (glossy)
            QCOMPARE(*node.roughness, 0.38f);
    }

    void findSearchesEveryLevel()
    {
        CatScene scene = CatScene::build();
        CatNode* cat = CatScene::find(scene.root(), QStringLiteral("cat"));
        QVERIFY(cat);
        CatNode* mouth = CatScene::find(scene.root(), QStringLiteral("mouth"));
        // Comparing addresses shows that find returns the node inside the tree, not a copy, so
        // changes made through the pointer reach the scene. The mouth is two levels below the
        // root.
        QCOMPARE(mouth, &cat->children[14]);
        // Two children are named "paw"; the first in child order wins, which is the left one at
        // index 3 and not the right one at 5.
        QCOMPARE(CatScene::find(*cat, QStringLiteral("paw")), &cat->children[3]);
        QVERIFY(!CatScene::find(*cat, QStringLiteral("whisker")));
    }

    // Each sequence starts at t = 100 on a fresh scene; the value is the property that sequence moves.
    void actionsFollowTheClock_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<float>("expected");

        // The flap's steps set their value at once and then hold it for their duration: 1.8 for
        // 0.13 s, then 0.4 for 0.15 s, making a cycle of 0.28 s. The rows just before and after
        // 0.13 and 0.28 pin those edges.
        QTest::newRow("flap opens at once") << "flap" << 0.0 << 1.8f;
        QTest::newRow("flap held open") << "flap" << 0.129 << 1.8f;
        QTest::newRow("flap closes after 0.13 s") << "flap" << 0.131 << 0.4f;
        QTest::newRow("flap held closed") << "flap" << 0.279 << 0.4f;
        QTest::newRow("flap opens again") << "flap" << 0.281 << 1.8f;
        // 28 s is exactly 100 cycles of 0.28 s. The extra 0.14 s lies past the first 0.13 s, so
        // the mouth is closed.
        QTest::newRow("flap after many cycles") << "flap" << 28.0 + 0.14 << 0.4f;
        // Breathing moves evenly between its targets: 0.9 of 1.8 s is half the way, giving 1 +
        // 0.025 / 2 = 1.0125.
        QTest::newRow("breath halfway in") << "breath" << 0.9 << 1.0125f;
        QTest::newRow("breath full") << "breath" << 1.8 << 1.025f;
        QTest::newRow("breath halfway out") << "breath" << 2.7 << 1.0125f;
        QTest::newRow("breath out") << "breath" << 3.6 << 1.0f;
        // 4.5 s is one full cycle of 3.6 s plus 0.9 s, so it matches the first row of the breath.
        QTest::newRow("breath second cycle") << "breath" << 4.5 << 1.0125f;
        // The sway turns by an amount instead of to a target: half of its 0.5 s gives half of
        // 0.12.
        QTest::newRow("sway halfway") << "sway" << 0.25 << 0.06f;
        QTest::newRow("sway full") << "sway" << 0.5 << 0.12f;
        QTest::newRow("sway back") << "sway" << 0.75 << 0.06f;
        // After 1000 cycles of 1 s the remainder is 0.25 s, as in the first sway row. The test
        // takes about 30,000 frames to get here, so rounding that added up from frame to frame
        // would show.
        QTest::newRow("sway never drifts") << "sway" << 1000.25 << 0.06f;
    }

    void actionsFollowTheClock()
    {
        QFETCH(QString, sequence);
        QFETCH(double, elapsed);
        CatScene scene = CatScene::build();
        CatNode& cat = *CatScene::find(scene.root(), QStringLiteral("cat"));
        CatNode& mouth = *CatScene::find(cat, QStringLiteral("mouth"));
        CatActions actions;
        // Expected values depend on the time since this start, not on the absolute time given to
        // step. For an elapsed time of 0.131 the last step receives 100.131.
        const double start = 100;
        if (sequence == u"flap")
            actions.runForever(mouth, {CatActions::scaleY(1.8f, 0.13), CatActions::scaleY(0.4f, 0.15)}, start);
        else if (sequence == u"breath")
            actions.runForever(cat, {CatActions::scaleTo(1.025f, 1.8), CatActions::scaleTo(1, 1.8)}, start);
        else
            actions.runForever(cat, {CatActions::rotateBy(0.12f, 0.5), CatActions::rotateBy(-0.12f, 0.5)}, start);
        // Stepping through frames and jumping straight there must agree.
        for (double t = start; t < start + elapsed; t += 1.0 / 30)
            actions.step(t);
        // The loop stops short of the end, so this step lands on the exact time. With an elapsed
        // time of 0 the loop does not run at all, and this single step must already open the
        // mouth.
        actions.step(start + elapsed);

        QFETCH(float, expected);
        // Each sequence drives a different property: the mouth's y scale, the cat's whole scale,
        // or the cat's turn about y.
        const float value = sequence == u"flap"     ? mouth.scale.y()
                            : sequence == u"breath" ? cat.scale.x()
                                                    : cat.rotation.y();
        QVERIFY2(qAbs(value - expected) < 1e-4f, qPrintable(QString::number(value)));
        if (sequence == u"flap") // the jump keeps x and z
            QCOMPARE(QVector3D(mouth.scale.x(), 0, mouth.scale.z()), QVector3D(1, 0, 0.4f));
        // The value above came from x alone; breathing must scale all three axes alike.
        if (sequence == u"breath")
            QVERIFY(near(cat.scale, QVector3D(value, value, value)));
    }

    void removedActionsLeaveTheNodeAlone()
    {
        CatScene scene = CatScene::build();
        CatNode& cat = *CatScene::find(scene.root(), QStringLiteral("cat"));
        CatNode& mouth = *CatScene::find(cat, QStringLiteral("mouth"));
        CatActions actions;
        actions.runForever(cat, {CatActions::scaleTo(1.025f, 1.8), CatActions::scaleTo(1, 1.8)}, 0);
        actions.runForever(mouth, {CatActions::scaleY(1.8f, 0.13), CatActions::scaleY(0.4f, 0.15)}, 0.5);
        QCOMPARE(actions.startTime(mouth), 0.5);
        // Removed before any step, so the cat must keep its built scale of 1. Had the breath
        // stayed, it would be at 1.0125 by 0.9 s.
        actions.removeAll(cat);
        QVERIFY(!actions.hasActions(cat));
        QVERIFY(actions.hasActions(mouth));
        actions.step(0.9);
        QCOMPARE(cat.scale, QVector3D(1, 1, 1));
        // The mouth's sequence began at 0.5, so 0.4 s have passed: one cycle of 0.28 s plus 0.12
        // s, still inside the open 0.13 s.
        QCOMPARE(mouth.scale.y(), 1.8f);
        actions.removeAll(mouth);
        QVERIFY(actions.isEmpty());
    }

    void portraitPose_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<double>("t");
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<double>("offsetY");

        const double t = 0.4;
        // Breathing is a slow sine around 1. At 0.4 s it gives 1 + 0.012 * sin(0.68), about
        // 1.0075, and it applies in every state unless motion is reduced.
        const double breath = 1 + 0.012 * std::sin(1.7 * t);
        QTest::newRow("idle") << "Ready" << t << false << breath << 0.0 << 0.0;
        QTest::newRow("empty") << "" << t << false << breath << 0.0 << 0.0;
        QTest::newRow("listening") << "Listening" << t << false << breath << -3.0 << 0.0;
        // Thinking rocks by up to 2 degrees to either side, about 1.59 at this moment. Speaking
        // below moves up and down by up to 1.5 instead, about 0.5 here.
        QTest::newRow("thinking") << "Thinking" << t << false << breath << 2 * std::sin(2.3 * t) << 0.0;
        QTest::newRow("speaking") << "Speaking" << t << false << breath << 0.0 << 1.5 * std::sin(7 * t);
        // State names are matched with their case, so this text gets the idle pose.
        QTest::newRow("lower case is idle") << "speaking" << t << false << breath << 0.0 << 0.0;
        // Reduced motion drops the steady tilt of listening too, not just the parts that change
        // with time.
        QTest::newRow("reduced listening") << "Listening" << t << true << 1.0 << 0.0 << 0.0;
        QTest::newRow("reduced speaking") << "Speaking" << t << true << 1.0 << 0.0 << 0.0;
    }

    void portraitPose()
    {
        QFETCH(QString, state);
        QFETCH(double, t);
        QFETCH(bool, reduced);
        const CatPose pose = CatPose::at(state, t, reduced);
        QTEST(pose.scale, "scale");
        QTEST(pose.degrees, "degrees");
        QTEST(pose.offsetY, "offsetY");
    }

    void poseScalesAboutTheCentreAndTiltsAboutTheBottom()
    {
        const QRectF frame(0, 0, 200, 100);
        CatPose tilt;
        tilt.degrees = -3;
        // The bottom centre is the pivot, so it stays where it is.
        QCOMPARE(tilt.transform(frame).map(QPointF(100, 100)), QPointF(100, 100));
        // With y pointing down, a negative angle turns anticlockwise, so the top centre moves
        // left, by 100 * sin(3°) or about 5.
        QVERIFY(tilt.transform(frame).map(QPointF(100, 0)).x() < 100);

        CatPose breath;
        breath.scale = 1.5;
        breath.offsetY = 2;
        QCOMPARE(breath.transform(frame).map(frame.center()), frame.center() + QPointF(0, 2));
        // Scaling by 1.5 about the centre (100, 50) takes the corner to (-50, -25), and the offset
        // then makes it -23. If the offset were scaled as well, the result would be -22.
        QCOMPARE(breath.transform(frame).map(QPointF(0, 0)), QPointF(-50, -23));

        QVERIFY(CatPose::at(QStringLiteral("Thinking"), 1.2, true).transform(frame).isIdentity());
    }

    // Steps, split by "|": "state:<text>", "reduce:on", "reduce:off", "wait:<seconds>". Every row ends with a wait of
    // 0.1 s, then reads the cat.
    void sceneCatFollowsTheState_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("name");
        QTest::addColumn<float>("scale");
        QTest::addColumn<QVector3D>("rotation");
        QTest::addColumn<float>("mouthY");
        QTest::addColumn<bool>("moving");

        // The last 0.1 s of the breath's first 1.8 s, about 1.0014. It holds for every breathing
        // row because a change of state starts the motion afresh, however long the steps before it
        // took.
        const float breathing = 1 + 0.025f * 0.1f / 1.8f;
        const QVector3D still;
        QTest::newRow("idle") << "state:Ready"
                              << "Ready"
                              << "TEVO, Ready" << breathing << still << 0.4f << true;
        // The name keeps its comma and space when there is no state text.
        QTest::newRow("empty text") << "state:"
                                    << ""
                                    << "TEVO, " << breathing << still << 0.4f << true;
        // 0.1 s is inside the first 0.13 s of the flap, so the mouth is open.
        QTest::newRow("speaking") << "state:Speaking"
                                  << "Speaking"
                                  << "TEVO, Speaking" << breathing << still << 1.8f << true;
        QTest::newRow("lower case is idle") << "state:speaking"
                                            << "speaking"
                                            << "TEVO, speaking" << breathing << still << 0.4f << true;
        QTest::newRow("listening") << "state:Listening"
                                   << "Listening"
                                   << "TEVO, Listening" << breathing << QVector3D(0, 0, 0.09f) << 0.4f << true;
        // The sway is 0.1 s into its first 0.5 s: 0.12 * 0.1 / 0.5 = 0.024. Thinking replaces the
        // breath, so the scale stays at 1.
        QTest::newRow("thinking sways without breathing")
            << "state:Thinking"
            << "Thinking"
            << "TEVO, Thinking" << 1.0f << QVector3D(0, 0.024f, 0) << 0.4f << true;
        // After 0.25 s of thinking the cat is turned by 0.06. The change of state must take that
        // turn back as well as start the new motion.
        QTest::newRow("thinking then speaking") << "state:Thinking|wait:0.25|state:Speaking"
                                                << "Speaking"
                                                << "TEVO, Speaking" << breathing << still << 1.8f << true;
        // The tilt has to go, and the breath has to restart: carried on from listening it would be
        // 0.4 s in, at about 1.0056.
        QTest::newRow("listening then idle") << "state:Listening|wait:0.3|state:Idle"
                                             << "Idle"
                                             << "TEVO, Idle" << breathing << still << 0.4f << true;
        // The flap is stopped while the mouth is open, so the mouth must also return to its rest
        // scale of 0.4.
        QTest::newRow("reduce motion stops the flap") << "state:Speaking|wait:0.1|reduce:on"
                                                      << "reduced"
                                                      << "TEVO, Speaking" << 1.0f << still << 0.4f << false;
        // The setting is on before the state changes, so the new state must not bring in its tilt
        // of 0.09.
        QTest::newRow("reduced from the start") << "reduce:on|state:Listening"
                                                << "reduced"
                                                << "TEVO, Listening" << 1.0f << still << 0.4f << false;
        // Turning the setting off brings back the current state's motion without another setState.
        QTest::newRow("reduce motion off again")
            << "state:Listening|reduce:on|reduce:off"
            << "Listening"
            << "TEVO, Listening" << breathing << QVector3D(0, 0, 0.09f) << 0.4f << true;
    }

    void sceneCatFollowsTheState()
    {
        QFETCH(QString, steps);
        // Made before the widget, because SceneCat already starts its motion when constructed and
        // must take its start times from this clock.
        test::ManualClock clock;
        SceneCat cat(QStringLiteral("Speaking"));
        cat.resize(200, 200);
        cat.show();
        // Moving the clock runs no frame by itself. The clock goes first, so that advance poses
        // the cat for the new time.
        const auto wait = [&](double seconds) {
            clock.advance(std::chrono::duration<double>(seconds));
            cat.advance();
        };
        for (const QString& step : steps.split(u'|')) {
            // Takes everything after the first colon, so "state:" gives an empty text and a colon
            // inside the text would survive.
            const QString argument = step.section(u':', 1);
            if (step.startsWith(u"state:"))
                cat.setState(argument);
            else if (step.startsWith(u"reduce:"))
                ReduceMotion::instance().set(argument == u"on");
            else
                wait(argument.toDouble());
        }
        wait(0.1);

        QTEST(accessibleValue(&cat), "value");
        QTEST(cat.accessibleName(), "name");
        QFETCH(float, scale);
        QVERIFY2(near(catOf(cat).scale, QVector3D(scale, scale, scale)), "scale");
        QFETCH(QVector3D, rotation);
        QVERIFY2(near(catOf(cat).rotation, rotation), "rotation");
        QFETCH(float, mouthY);
        QVERIFY2(near(mouthOf(cat).scale, QVector3D(1, mouthY, 0.4f)), "mouth");
        QFETCH(bool, moving);
        // Actions and frame timer must agree: a cat with nothing to move has no actions left and
        // no timer running.
        QCOMPARE(!cat.actions().isEmpty(), moving);
        QCOMPARE(framesRun(cat), moving);
    }

    void sameKeyKeepsTheMotionRunning()
    {
        test::ManualClock clock;
        SceneCat cat(QStringLiteral("Speaking"));
        const auto catStarted = cat.actions().startTime(catOf(cat));
        const auto mouthStarted = cat.actions().startTime(mouthOf(cat));
        QVERIFY(catStarted && mouthStarted);
        // Without this gap a restarted motion would have the same start time as the old one, and
        // the comparisons below could not tell them apart.
        clock.advance(std::chrono::duration<double>(0.5));
        cat.setState(QStringLiteral("Speaking"));
        QCOMPARE(cat.actions().startTime(catOf(cat)), catStarted);
        QCOMPARE(cat.actions().startTime(mouthOf(cat)), mouthStarted);

        ReduceMotion::instance().set(true);
        cat.setState(QStringLiteral("Thinking"));
        // The value is the key that decides about a restart. Under reduced motion it is "reduced"
        // whatever the state, so changing to Thinking starts nothing.
        QCOMPARE(accessibleValue(&cat), QStringLiteral("reduced"));
        // The motion stays put, but the name follows the state.
        QCOMPARE(cat.accessibleName(), QStringLiteral("TEVO, Thinking"));
        QVERIFY(cat.actions().isEmpty());
    }

    void portraitFaceNamesTheStateAndStopsUnderReduceMotion()
    {
        QImage portrait(64, 64, QImage::Format_ARGB32);
        portrait.fill(Qt::blue);
        TevoCat cat(QStringLiteral("Listening"), portrait);
        // A usable picture means no drawn cat is made, so framesRun below finds the timer of
        // TevoCat itself.
        QVERIFY(!cat.findChild<SceneCat*>());
        QCOMPARE(cat.accessibleName(), QStringLiteral("TEVO cat, Listening"));
        cat.setState(QStringLiteral("Thinking"));
        QCOMPARE(cat.accessibleName(), QStringLiteral("TEVO cat, Thinking"));

        cat.resize(120, 120);
        cat.show();
        QVERIFY(framesRun(cat));
        ReduceMotion::instance().set(true);
        // No event loop runs in between, so the widget must react to the setting at once.
        QVERIFY(!framesRun(cat));
        ReduceMotion::instance().set(false);
        QVERIFY(framesRun(cat));
        cat.hide();
        // A hidden cat must stop its frames even though motion is allowed again.
        QVERIFY(!framesRun(cat));
    }

    void missingPortraitGivesTheDrawnCat()
    {
        TevoCat cat(QStringLiteral("Thinking"), QImage());
        auto* scene = cat.findChild<SceneCat*>();
        QVERIFY(scene);
        QCOMPARE(scene->accessibleName(), QStringLiteral("TEVO, Thinking"));
        QCOMPARE(accessibleValue(scene), QStringLiteral("Thinking"));
        // The drawn cat inside carries the name, so the outer widget leaves its own empty and the
        // state is not announced twice.
        QVERIFY(cat.accessibleName().isEmpty());
        cat.setState(QStringLiteral("Speaking"));
        QCOMPARE(scene->accessibleName(), QStringLiteral("TEVO, Speaking"));
    }

    // Pictures of both faces in every state for a person to look at; nothing is compared.
    void reviewPictures_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("reduced");
        for (const char* state : {"Idle", "Speaking", "Listening", "Thinking"})
            QTest::newRow(state) << QString::fromLatin1(state) << false;
        QTest::newRow("reduced") << QStringLiteral("Thinking") << true;
    }

    void reviewPictures()
    {
        QFETCH(QString, state);
        QFETCH(bool, reduced);
        // A null picture would make TevoCat fall back to the drawn cat, and the file named for the
        // portrait would show the wrong face.
        QVERIFY(!kit::portraitImage().isNull());
        const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/cat-review"));
        // mkpath(".") creates the folder itself and also succeeds if it already exists.
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        test::ManualClock clock;
        ReduceMotion::instance().set(reduced);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        for (const bool portrait : {true, false}) {
            TevoCat cat(state, portrait ? kit::portraitImage() : QImage());
            // On the window's own background, as the app shows it.
            cat.setAutoFillBackground(true);
            QPalette palette = cat.palette();
            palette.setColor(QPalette::Window, kit::canvas);
            cat.setPalette(palette);
            cat.resize(240, 240);
            cat.show();
            // A moment into the motion, so the sway and the open mouth show.
            clock.advance(std::chrono::duration<double>(0.3));
            // Only the drawn cat has a scene to step. At 0.3 s the flap is 0.02 s into its second
            // cycle, so the mouth is open, and the sway has reached 0.072.
            if (auto* scene = cat.findChild<SceneCat*>())
                scene->advance();
            const QString file = (portrait ? QStringLiteral("portrait-") : QStringLiteral("scene-")) + tag
                                 + QStringLiteral(".png");
            // grab renders the widget without waiting for a window on screen. save returns false
            // if the file cannot be written, which fails the row.
            QVERIFY(cat.grab().save(folder.filePath(file)));
        }
    }

    void committedPortraitIsSquareWithAlpha()
    {
        const QString path = ResourceLocator::standard().image(QStringLiteral("tevo-cat"));
        QVERIFY(!path.isEmpty());
        const QImage image(path);
        QVERIFY(!image.isNull());
        QCOMPARE(image.width(), image.height());
        QVERIFY(image.width() >= 512);
        QVERIFY(image.hasAlphaChannel());
        // A file can have an alpha channel and still be opaque throughout, so the corner pixel
        // must really be transparent.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    }
};

// The Q_OBJECT class lives in a .cpp file, so the moc include after this line has to supply its
// meta object; without it the test does not link.
QUORVANE_TEST_MAIN(CatSceneTest)
#include "tst_catscene.moc"

/*
 * Animates and paints a cat built from scene nodes, and reports its motion to accessibility tools.
 * A new state or a reduce-motion change goes through applyState, which resets the pose and queues
 * looping actions. While the widget is visible and actions exist, a timer calls advance, which
 * steps the actions to the clock's time and asks for a repaint. The start time of an action and
 * each later step must come from the same clock, now().
 */
#include "kit/SceneCat.h"

#include "core/Instant.h"
#include "kit/CatScenePainter.h"
#include "platform/ReduceMotion.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace quorvane {

namespace {

// Reports the motion key as the accessible value.
class SceneCatAccessible final : public QAccessibleWidget {
public:
    explicit SceneCatAccessible(SceneCat* cat)
        : QAccessibleWidget(cat, QAccessible::Graphic)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return static_cast<const SceneCat*>(widget())->accessibleValue();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* sceneCatAccessible(const QString& className, QObject* object)
{
    // Qt offers class names to the factories in turn; a null result leaves other widgets to the
    // rest. The name match is what makes the cast valid.
    if (className == QLatin1StringView(SceneCat::staticMetaObject.className()))
        return new SceneCatAccessible(static_cast<SceneCat*>(object));
    return nullptr;
}

double now() { return Instant::now().referenceSeconds(); }

} // namespace

SceneCat::SceneCat(const QString& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    // The static runs the installation once per process, however many cats are created.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(sceneCatAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    m_frames.setTimerType(Qt::PreciseTimer);
    m_frames.setInterval(catFrameInterval);
    connect(&m_frames, &QTimer::timeout, this, &SceneCat::advance);
    connect(&ReduceMotion::instance(), &ReduceMotion::changed, this, &SceneCat::applyState);
    applyState();
}

void SceneCat::setState(const QString& state)
{
    m_state = state;
    applyState();
}

void SceneCat::applyState()
{
    CatNode* cat = CatScene::find(m_scene.root(), QStringLiteral("cat"));
    if (!cat)
        return;
    // The name names the state even when the key, and so the motion, stays the same.
    setAccessibleName(QStringLiteral("TEVO, ") + m_state);
    const bool reduced = ReduceMotion::instance().enabled();
    const QString key = reduced ? QStringLiteral("reduced") : m_state;
    // Setting the same state again must not restart a running motion. Under reduce motion the key
    // stays "reduced" for every state, so nothing moves.
    if (key == m_key)
        return;
    m_key = key;

    // Old actions go before the pose is reset; otherwise the new motion would start from wherever
    // the old one stopped, such as a half-turned head.
    m_actions.removeAll(*cat);
    cat->scale = {1, 1, 1};
    cat->rotation = {};
    CatNode* mouth = CatScene::find(*cat, QStringLiteral("mouth"));
    if (mouth) {
        m_actions.removeAll(*mouth);
        mouth->scale = {1, 0.4f, 0.4f};
    }
    // The last else belongs to "Thinking" alone, so a speaking or listening cat breathes as well.
    // The two "Thinking" turns cancel out, 0.12 and then -0.12, so the angle does not drift over
    // many loops.
    if (!reduced) {
        const double start = now();
        if (m_state == u"Speaking" && mouth)
            m_actions.runForever(*mouth, {CatActions::scaleY(1.8f, 0.13), CatActions::scaleY(0.4f, 0.15)}, start);
        if (m_state == u"Listening")
            cat->rotation.setZ(0.09f);
        if (m_state == u"Thinking")
            m_actions.runForever(*cat, {CatActions::rotateBy(0.12f, 0.5), CatActions::rotateBy(-0.12f, 0.5)}, start);
        else
            m_actions.runForever(*cat, {CatActions::scaleTo(1.025f, 1.8), CatActions::scaleTo(1, 1.8)}, start);
    }
    update();
    runFramesWhileMoving();
}

void SceneCat::advance()
{
    m_actions.step(now());
    update();
}

void SceneCat::runFramesWhileMoving()
{
    // Runs from the constructor too, when the widget is not yet visible; the timer then waits for
    // showEvent. Qt has already updated isVisible() when it delivers the show and hide events.
    if (isVisible() && !m_actions.isEmpty())
        m_frames.start();
    else
        m_frames.stop();
}

void SceneCat::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CatScenePainter::paint(painter, m_scene, rect());
}

void SceneCat::showEvent(QShowEvent*) { runFramesWhileMoving(); }

void SceneCat::hideEvent(QHideEvent*) { runFramesWhileMoving(); }

} // namespace quorvane

/*
 * Plays endless sequences of scale and turn actions on scene nodes. The factory methods only
 * describe an action; runForever() stores a sequence with its node, and step() works out which
 * action is due and writes the node's scale or rotation. Both take the time from the caller, so it
 * must come from the same clock. Starting a second sequence on a node does not end the first.
 */
#include "kit/CatActions.h"

#include "kit/CatScene.h"

#include <algorithm>

namespace quorvane {

CatActions::Action CatActions::scaleTo(float scale, double duration)
{
    return {Action::Kind::ScaleTo, scale, duration};
}

CatActions::Action CatActions::rotateBy(float angle, double duration)
{
    return {Action::Kind::RotateByY, angle, duration};
}

CatActions::Action CatActions::scaleY(float to, double duration) { return {Action::Kind::ScaleY, to, duration}; }

void CatActions::runForever(CatNode& node, QList<Action> sequence, double now)
{
    // A sequence without length would repeat without end within one step.
    Q_ASSERT(std::all_of(sequence.cbegin(), sequence.cend(), [](const Action& a) { return a.duration > 0; }));
    Q_ASSERT(!sequence.isEmpty());
    Run run{&node, std::move(sequence), now, 0, now, {}, 0};
    begin(run);
    m_runs.push_back(std::move(run));
}

// Ends every run on the node but leaves its scale and rotation as they are.
void CatActions::removeAll(const CatNode& node)
{
    std::erase_if(m_runs, [&](const Run& run) { return run.node == &node; });
}

void CatActions::step(double now)
{
    for (Run& run : m_runs) {
        // Catches up on all actions that have ended. Each is applied in full, and the next starts
        // at its exact end, not at `now`, so delays do not add up. With durations of 1 and 2
        // started at 0, step(3.5) completes both and stands 0.5 into the first again.
        for (;;) {
            const double end = run.actionStart + run.sequence[run.index].duration;
            if (now < end) {
                if (now >= run.actionStart)
                    apply(run, (now - run.actionStart) / run.sequence[run.index].duration);
                break;
            }
            apply(run, 1);
            run.index = (run.index + 1) % run.sequence.size();
            run.actionStart = end;
            begin(run);
        }
    }
}

bool CatActions::hasActions(const CatNode& node) const { return startTime(node).has_value(); }

std::optional<double> CatActions::startTime(const CatNode& node) const
{
    const auto it = std::find_if(m_runs.cbegin(), m_runs.cend(), [&](const Run& run) { return run.node == &node; });
    if (it == m_runs.cend())
        return std::nullopt;
    return it->started;
}

// Takes the node's present scale as the start of a tween, so the action before has to be applied
// in full first.
void CatActions::begin(Run& run)
{
    run.scaleFrom = run.node->scale;
    run.turned = 0;
}

void CatActions::apply(Run& run, double progress)
{
    const Action& action = run.sequence[run.index];
    CatNode& node = *run.node;
    switch (action.kind) {
    case Action::Kind::ScaleTo: {
        const QVector3D to(action.value, action.value, action.value);
        node.scale = run.scaleFrom + (to - run.scaleFrom) * float(progress);
        break;
    }
    case Action::Kind::RotateByY: {
        const float turned = action.value * float(progress);
        // Adds only what is new since the last call, so other changes to the y rotation survive.
        // For a turn of 2, progress 0.25 adds 0.5 and progress 0.75 then adds 1.5 - 0.5 = 1.
        node.rotation.setY(node.rotation.y() + turned - run.turned);
        run.turned = turned;
        break;
    }
    case Action::Kind::ScaleY:
        node.scale.setY(action.value);
        break;
    }
}

} // namespace quorvane

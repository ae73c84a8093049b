#pragma once

#include <QList>
#include <QVector3D>

#include <optional>
#include <vector>

namespace quorvane {

struct CatNode;

// Runs the cat's repeating actions on scene nodes, stepped to a given time in seconds: a tween is a
// function of the time elapsed since its start, so a late or skipped frame never slows the motion.
class CatActions {
public:
    struct Action {
        enum class Kind { ScaleTo, RotateByY, ScaleY };
        Kind kind;
        float value;
        double duration;
    };
    // Tweens the node's scale to (scale, scale, scale).
    static Action scaleTo(float scale, double duration);
    // Turns the node by `angle` radians about y, spread over the duration.
    static Action rotateBy(float angle, double duration);
    // Holds the node's y scale at `to` for the whole duration: a jump, not a tween.
    static Action scaleY(float to, double duration);

    // Starts the sequence on the node at time `now`, repeating forever. The node must outlive the run
    // or be cleared with removeAll().
    void runForever(CatNode& node, QList<Action> sequence, double now);
    void removeAll(const CatNode& node);

    // Brings every running action to time `now`.
    void step(double now);

    bool isEmpty() const { return m_runs.empty(); }
    bool hasActions(const CatNode& node) const;
    // When the node's sequence started, if one runs on it.
    std::optional<double> startTime(const CatNode& node) const;

private:
    struct Run {
        CatNode* node;
        QList<Action> sequence;
        double started;
        qsizetype index = 0;
        double actionStart;
        QVector3D scaleFrom;
        float turned = 0;
    };
    static void begin(Run& run);
    static void apply(Run& run, double progress);

    std::vector<Run> m_runs;
};

} // namespace quorvane

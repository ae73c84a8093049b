/*
 * Turns a job's state into its stored text and finds a state again by comparing with those same
 * texts, so the two directions cannot disagree.
 */
#include "core/workspace/TaskState.h"

namespace quorvane {

QString rawValue(TaskState state)
{
    // Changing one of these texts makes jobs saved with the old one fail to decode, since the JSON
    // codec throws when taskState() finds no match.
    switch (state) {
    case TaskState::approval:
        return QStringLiteral("Waiting for approval");
    case TaskState::queued:
        return QStringLiteral("Queued");
    case TaskState::running:
        return QStringLiteral("Running");
    case TaskState::verified:
        return QStringLiteral("Completed and verified");
    case TaskState::attention:
        return QStringLiteral("Needs attention");
    case TaskState::uncertain:
        return QStringLiteral("Failed or uncertain");
    case TaskState::rejected:
        return QStringLiteral("Rejected");
    }
    return QString(); // not reached: every case returns above
}

std::optional<TaskState> taskState(QStringView text)
{
    for (const TaskState state : allTaskStates) {
        if (text == rawValue(state))
            return state;
    }
    return std::nullopt;
}

} // namespace quorvane

#pragma once

#include "core/json/JsonCodec.h"

#include <QString>

#include <array>
#include <optional>

namespace quorvane {

// The state of a job. Each case is stored and shown as its display text (`rawValue`).
enum class TaskState { approval, queued, running, verified, attention, uncertain, rejected };

// The seven cases in declaration order.
inline constexpr std::array<TaskState, 7> allTaskStates{TaskState::approval, TaskState::queued,    TaskState::running,
                                                        TaskState::verified, TaskState::attention, TaskState::uncertain,
                                                        TaskState::rejected};

// "Waiting for approval", "Queued", "Running", "Completed and verified", "Needs attention",
// "Failed or uncertain", "Rejected".
QString rawValue(TaskState state);
// The case whose display text equals `text` exactly (case and spacing included).
std::optional<TaskState> taskState(QStringView text);

namespace json {

template <>
struct Codec<TaskState> {
    static TaskState read(const Value& value)
    {
        const auto state = taskState(value.string());
        if (!state)
            throw DecodeError(DecodeError::Reason::Mismatch, "expected a task state");
        return *state;
    }
    static void write(Writer& writer, TaskState state) { writer.writeString(rawValue(state)); }
};

} // namespace json

} // namespace quorvane

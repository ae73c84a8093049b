#pragma once

#include "core/OptionalText.h"
#include "core/Uuid.h"
#include "core/json/RecordFields.h"
#include "core/workspace/Audit.h"
#include "core/workspace/TaskState.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvane {

// An owner task. It records what was authorised, checked and verified; it never performs anything
// outside this computer. Its state moves only along the transition table, and every accepted move
// appends one audit line.
struct Job {
    Uuid id;
    QString key; // at most one job that is not rejected holds a key in a workspace
    QString title;
    TaskState state = TaskState::approval;
    bool external = false; // stands for an action outside this computer
    QList<Audit> audit;    // oldest first, append only
    OptionalText evidence;

    // A new job waiting for approval, with the creation line "Created; no external action performed.".
    Job(QString key, QString title, bool external);

    // Moves to `target` when the table allows it; `verified` needs evidence that is not blank. Evidence
    // given with any other move replaces the earlier one as given; absent evidence keeps it. Throws
    // RuleError and leaves the job unchanged when refused.
    void transition(TaskState target, const QString& comment, const std::optional<QString>& evidence = std::nullopt);

    static constexpr auto fields()
    {
        using R = Job;
        return std::tuple{field("id", &R::id),
                          field("key", &R::key),
                          field("title", &R::title),
                          field("state", &R::state),
                          field("external", &R::external),
                          field("audit", &R::audit),
                          field("evidence", &R::evidence)};
    }
    bool operator==(const Job&) const = default;

private:
    friend struct json::Blank;
    explicit Job(json::Blank) {}
};

} // namespace quorvane

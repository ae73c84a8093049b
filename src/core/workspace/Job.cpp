/*
 * Keeps a task's state on a fixed table of moves and logs every accepted move. Each move goes
 * through transition(), which asks allows() first and changes the job only after its checks have
 * passed.
 */
#include "core/workspace/Job.h"

#include "core/Error.h"

namespace quorvane {

namespace {

// Verified and rejected are final. Uncertain work cannot go straight back to the queue: it passes
// attention, then approval, then queued before it runs again.
bool allows(TaskState from, TaskState to)
{
    switch (from) {
    case TaskState::approval:
        return to == TaskState::queued || to == TaskState::rejected;
    case TaskState::queued:
        return to == TaskState::running || to == TaskState::attention;
    case TaskState::running:
        return to == TaskState::verified || to == TaskState::attention || to == TaskState::uncertain;
    case TaskState::attention:
        return to == TaskState::approval;
    case TaskState::uncertain:
        return to == TaskState::attention;
    case TaskState::verified:
    case TaskState::rejected:
        return false;
    }
    // Reached only when `from` holds none of the listed states; such a job cannot move at all.
    return false;
}

} // namespace

// `state` keeps its in-class default, approval, and the audit list starts with one line.
Job::Job(QString key, QString title, bool external)
    : id(Uuid::create())
    , key(std::move(key))
    , title(std::move(title))
    , external(external)
    , audit{Audit(QStringLiteral("Created; no external action performed."))}
{
}

void Job::transition(TaskState target, const QString& comment, const std::optional<QString>& given)
{
    // Both checks come before the first assignment, so a refused move leaves state, evidence and
    // audit untouched.
    if (!allows(state, target))
        throw RuleError::invalid(
            QStringLiteral("Invalid task transition. Inspect the source before retrying uncertain work."));
    if (target == TaskState::verified && (!given || given->trimmed().isEmpty()))
        throw RuleError::invalid(QStringLiteral("Verification evidence is required."));
    state = target;
    if (given)
        evidence = given;
    audit.append(Audit(comment));
}

} // namespace quorvane

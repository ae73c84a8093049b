/*
 * Works out the order, the filtering and the wording for the reminder screens, as plain functions
 * that keep no state.
 */
#include "pages/reminders/ReminderRules.h"

namespace quorvane::reminders {

QList<ReminderItem> newestFirst(const QList<ReminderItem>& queue)
{
    // Goes by position alone; the items' created times are not compared.
    QList<ReminderItem> listed(queue.crbegin(), queue.crend());
    return listed;
}

QList<ReminderItem> withoutItem(QList<ReminderItem> queue, const Uuid& id)
{
    // The list came in by value, so the caller's queue stays as it was.
    queue.removeIf([&](const ReminderItem& item) { return item.id == id; });
    return queue;
}

QString countLine(qsizetype drafts, qsizetype skipped)
{
    // One draft and two skips give "1 personalised preview · 2 skipped"; none of either gives "0
    // personalised previews".
    QString line = QString::number(drafts) + QStringLiteral(" personalised preview");
    if (drafts != 1)
        line += u's';
    if (skipped > 0)
        line += QStringLiteral(" · ") + QString::number(skipped) + QStringLiteral(" skipped");
    return line;
}

QString queueButtonText(qsizetype drafts)
{
    return QStringLiteral("Add ") + QString::number(drafts) + QStringLiteral(" to reminder queue");
}

} // namespace quorvane::reminders

#pragma once

#include "hub/HubRecords.h"

#include <QList>
#include <QString>

// What the reminder queue and the reminder sheet list and say, without drawing anything.
namespace quorvane::reminders {

// The queue as listed: the item appended last first.
QList<ReminderItem> newestFirst(const QList<ReminderItem>& queue);
// The queue without any item of that id.
QList<ReminderItem> withoutItem(QList<ReminderItem> queue, const Uuid& id);

// "<d> personalised preview(s)", then " · <k> skipped" when something was skipped.
QString countLine(qsizetype drafts, qsizetype skipped);
QString queueButtonText(qsizetype drafts);

} // namespace quorvane::reminders

#pragma once

#include "core/Instant.h"
#include "hub/HubRecords.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvane {

// A reminder text drafted for one possible customer.
struct ReminderDraft {
    QString id; // the shop customer's id
    QString name;
    int score = 0;
    QString message;
    bool operator==(const ReminderDraft&) const = default;
};

// Why a chosen possible customer gets no draft.
struct ReminderSkip {
    QString customerId;
    QString name;
    QString reason;
    bool operator==(const ReminderSkip&) const = default;
};

// Drafts reminder texts and turns accepted drafts into queue items. Nothing is sent: every item waits
// for messaging to go live.
class ReminderQueue {
public:
    ReminderQueue() = delete;

    struct Plan {
        QList<ReminderDraft> drafts;
        QList<ReminderSkip> skipped;
    };

    // The status every queue item is made with.
    static QString waitingStatus();

    // Drafts and skips for the chosen prospects, both in the order chosen; a prospect chosen twice
    // counts once.
    static Plan plan(const QList<Prospect>& prospects, ReminderTemplate kind, const QList<ReminderItem>& queue,
                     const QString& shop, const QString& phone);
    static QString message(ReminderTemplate kind, const Prospect& prospect, const QString& shop, const QString& phone);
    // The queue followed by one waiting item per draft whose customer is not waiting already.
    static QList<ReminderItem> enqueue(const QList<ReminderDraft>& drafts, ReminderTemplate kind,
                                       const QList<ReminderItem>& queue, Instant now);
    // The word used after "Hi ".
    static QString firstName(const Prospect& prospect);
    // The declined or recommended work the prospect's reasons name, without their month label.
    static std::optional<QString> declinedItem(const Prospect& prospect);
};

} // namespace quorvane

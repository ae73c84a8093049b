#pragma once

#include "hub/TelegramGroup.h"

#include <QList>
#include <QSet>
#include <QString>

namespace quorvane {

// Which messages of the linked Telegram chats the assistant chat shows, and as whom.
class TelegramMirror {
public:
    TelegramMirror() = delete;

    // The messages to mirror now, oldest first: not seen before, in an active chat, with a body. With
    // nothing seen yet only the newest `firstSyncLimit` are taken; older history is never mirrored.
    static QList<TGMessage> fresh(const QList<TGMessage>& messages, const QList<TGLink>& links,
                                  const QSet<QString>& seen, qsizetype firstSyncLimit);
    // The seen set to keep: every id of the answer added; over `cap`, only the ids of the answer's last
    // `cap` messages.
    static QSet<QString> remember(const QSet<QString>& seen, const QList<TGMessage>& messages, qsizetype cap);
    // "Telegram · <chat> · <sender>".
    static QString role(const TGMessage& message, const QList<TGLink>& links);
};

} // namespace quorvane

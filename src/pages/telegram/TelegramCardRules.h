#pragma once

#include "core/Tint.h"
#include "hub/TelegramGroup.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// What the Telegram card shows for the mirror's state, without drawing anything.
namespace quorvane::telegramcard {

using Phase = TelegramGroup::Phase;

// The status line; `active` is the mirror's active links, the first naming the linked group.
QString statusText(const Phase& phase, const QList<TGLink>& active, bool signedIn);
Tint statusTint(const Phase& phase);
// A check or a request is under way.
bool spinning(const Phase& phase, bool busy);

// What sits under the rows: nothing, the link button, or the connect offer's instructions.
struct LinkControls {
    enum class Kind { none, button, offer };
    Kind kind = Kind::none;
    QString title;        // the button's, for `button`
    bool enabled = false; // the button's
    bool operator==(const LinkControls&) const = default;
};
LinkControls linkControls(bool signedIn, const Phase& phase, bool busy, bool ready, bool haveLinks, bool offer);

// The chat type with every word capitalised ("Group" when missing), " · linked ", then the day it was
// linked in the user's zone, nothing when that time is missing or unreadable.
QString detailLine(const TGLink& link);

enum class Mark { mirrored, approve, disconnected };
Mark mark(const TGLink& link);

// The offer's address when it may be shown and opened: https on exactly "t.me" with no user name or
// password. Any other address could take the owner somewhere other than Telegram.
std::optional<QUrl> privateChat(const std::optional<QString>& url);

// The chat line recording an approval.
QString approvedLine(const TGLink& link);

} // namespace quorvane::telegramcard

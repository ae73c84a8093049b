/*
 * Turns the link phase, the links and a few flags into the card's texts, tints and controls. The
 * functions are free and keep nothing between calls, so the same inputs give the same result apart
 * from how the link's date is worded. The phase switches have no default label, which lets a
 * compiler warn when a new kind is left out.
 */
#include "pages/telegram/TelegramCardRules.h"

#include "account/CRMRecords.h"
#include "core/Capitalized.h"
#include "core/DateTexts.h"
#include "hub/Formatters.h"

namespace quorvane::telegramcard {

using Kind = Phase::Kind;

QString statusText(const Phase& phase, const QList<TGLink>& active, bool signedIn)
{
    switch (phase.kind) {
    case Kind::unknown:
    case Kind::checking:
        return signedIn ? QStringLiteral("Checking your Telegram link…")
                        : QStringLiteral("Sign in to see your Telegram group");
    case Kind::linked:
        // With no active link the line ends after "Linked · ".
        return QStringLiteral("Linked · ") + (active.isEmpty() ? QString() : active.first().name());
    case Kind::pending:
        return QStringLiteral("A group is waiting for your approval");
    case Kind::notLinked:
        return QStringLiteral("No Telegram group linked yet");
    case Kind::unavailable:
        // Leaves the switch for the phase's own text.
        break;
    }
    return phase.text;
}

Tint statusTint(const Phase& phase)
{
    switch (phase.kind) {
    case Kind::linked:
        return Tint::Green;
    case Kind::notLinked:
        return Tint::Grey;
    case Kind::unavailable:
        return Tint::Orange;
    case Kind::unknown:
    case Kind::checking:
    case Kind::pending:
        break;
    }
    return Tint::Yellow;
}

bool spinning(const Phase& phase, bool busy) { return busy || phase.kind == Kind::checking; }

LinkControls linkControls(bool signedIn, const Phase& phase, bool busy, bool ready, bool haveLinks, bool offer)
{
    // The order decides: signed out or unavailable hides even an open offer, and an offer replaces
    // the button. With busy set, the button still shows but is disabled.
    if (!signedIn || phase.kind == Kind::unavailable)
        return {};
    if (offer)
        return {LinkControls::Kind::offer, {}, false};
    return {LinkControls::Kind::button,
            haveLinks ? QStringLiteral("Link another group") : QStringLiteral("Link a Telegram group"), !busy && ready};
}

QString detailLine(const TGLink& link)
{
    QString line = capitalized(link.chat_type.value_or(QStringLiteral("group"))) + QStringLiteral(" · linked ");
    if (const auto linked = serverTime(link.linked_at))
        line += DateTexts().abbreviatedDate(*linked);
    return line;
}

Mark mark(const TGLink& link)
{
    // Pending is tested first, so a link both pending and active asks for approval.
    if (link.pending.value_or(false))
        return Mark::approve;
    return link.active.value_or(false) ? Mark::mirrored : Mark::disconnected;
}

std::optional<QUrl> privateChat(const std::optional<QString>& url)
{
    if (!url)
        return std::nullopt;
    // StrictMode rejects a malformed address instead of repairing it.
    const QUrl parsed(*url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != u"https" || parsed.host().toLower() != u"t.me"
        || !parsed.userName().isEmpty() || !parsed.password().isEmpty())
        return std::nullopt;
    return parsed;
}

QString approvedLine(const TGLink& link) { return QStringLiteral("Approved Telegram group \"") + link.name() + u'"'; }

} // namespace quorvane::telegramcard

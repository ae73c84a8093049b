/*
 * Turns the state of the client, the hub and the Telegram mirror into the rows of the sidebar's
 * source list. Each call to items computes the whole list from the referenced data and keeps
 * nothing, so two results can be compared to see whether a row changed. The helpers start from a
 * default row and overwrite the parts that the current state decides.
 */
#include "pages/sources/Connections.h"

#include "hub/Formatters.h"

namespace quorvane {

namespace {

using namespace Qt::Literals::StringLiterals;

const QString bot = u"@QUORVANE_TEVO_BOT"_s;

// The first matching state wins: not signed in, then a reported issue, then loaded customers. With
// 40 customers loaded and an issue present the row says "Retrying", not "Synced". Signed in with
// neither, it keeps the initial "Not loaded".
Connections::Item shopHistory(const ClientData& crm)
{
    Connections::Item item{u"ALLDATA"_s,      u"externaldrive.connected.to.line.below"_s,
                           u"Not loaded"_s,   Tint::Orange,
                           u"Lead Sources"_s, u"Existing shop software"_s};
    if (crm.phase != CRMPhase::signedIn) {
        item.status = u"Sign in"_s;
        item.tint = Tint::Secondary;
    } else if (const auto issue = crm.issues.constFind(u"Shop customers"_s); issue != crm.issues.cend()) {
        item.status = u"Retrying"_s;
        item.help = *issue;
    } else if (!crm.shopCustomers.isEmpty()) {
        item.status = u"Synced"_s;
        item.tint = Tint::Green;
        item.help =
            u"%1 existing customers · refreshed %2"_s.arg(crm.shopCustomers.size()).arg(relative(crm.lastRefresh));
    }
    return item;
}

Connections::Item telegramItem(const TelegramGroup::Phase& phase, const TelegramGroup::Links& active)
{
    Connections::Item item{u"Telegram"_s, u"paperplane.fill"_s, u"Checking"_s, Tint::Secondary, u"Settings"_s, bot};
    using Kind = TelegramGroup::Phase::Kind;
    switch (phase.kind) {
    // Both keep the initial "Checking" row.
    case Kind::unknown:
    case Kind::checking:
        break;
    case Kind::linked:
        item.status = u"Linked"_s;
        item.tint = Tint::Green;
        // A linked phase can come with an empty list of links, and first() must not be called on
        // one.
        item.help = active.isEmpty() ? QString() : active.first().name();
        break;
    case Kind::pending:
        item.status = u"Approve"_s;
        item.tint = Tint::Yellow;
        break;
    case Kind::notLinked:
        item.status = u"Not linked"_s;
        break;
    case Kind::unavailable:
        item.status = u"Unavailable"_s;
        item.tint = Tint::Orange;
        break;
    }
    return item;
}

} // namespace

QList<Connections::Item> Connections::items() const
{
    const bool signedIn = crm.phase == CRMPhase::signedIn;
    QList<Item> list{
        {u"Google Ads"_s, u"megaphone.fill"_s, u"Not linked"_s, Tint::Orange, u"Lead Sources"_s,
         u"No Google Ads campaigns are linked in Quorvane yet"_s},
        shopHistory(crm),
        {u"Website"_s, u"globe"_s, signedIn ? u"%1 leads"_s.arg(crm.leadTotal) : u"Sign in"_s,
         crm.leadTotal >= 1 ? Tint::Green : Tint::Secondary, u"Leads"_s, u"Website forms and bookings"_s},
        telegramItem(telegram, active),
    };
    // mid stops at the end of the list, so zero or one saved source needs no check.
    for (const SourceConnection& source : sources.mid(0, 2))
        list << Item{source.name, u"link"_s, u"Saved"_s, Tint::Teal, u"Lead Sources"_s, source.url};
    return list;
}

} // namespace quorvane

#pragma once

#include "account/ShopRecords.h"
#include "hub/ClientData.h"
#include "hub/HubRecords.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// What the Possible Customers page shows and does, as plain functions of the hub's and the client's data.
namespace quorvane::prospects {

// Whether the search text (untrimmed; empty matches all) is found, ignoring case, in the customer's
// name, the vehicle and the service joined by single spaces.
bool matches(const Prospect& prospect, const QString& search);
// The places in `all` of the prospects shown, in the hub's order: without the blocked ones under
// "Ready only", then searched.
QList<qsizetype> shown(const QList<Prospect>& all, bool readyOnly, const QString& search);
// The text a search looks in for each prospect of `all`, folded once for the keystrokes that follow.
QStringList searchTexts(const QList<Prospect>& all);
// shown() over the texts searchTexts() made of `all`: the same places, found without folding every
// prospect again for each keystroke.
QList<qsizetype> shown(const QList<Prospect>& all, const QStringList& texts, bool readyOnly, const QString& search);
// The prospects at those places.
QList<Prospect> list(const QList<Prospect>& all, bool readyOnly, const QString& search);
// The ids of the shown prospects that may be contacted now.
QSet<QString> readyIds(const QList<Prospect>& shown);
// "Select all": the ticks so far plus every shown prospect; ticks hidden by the filter stay.
QSet<QString> selectAll(QSet<QString> checked, const QList<Prospect>& shown);
// What the reminder sheet gets: the ticked prospects that still exist, in the hub's order, hidden or not.
QList<Prospect> ticked(const QList<Prospect>& all, const QSet<QString>& checked);

// The shop's number in texts: the server's business phone when it holds one, else the placeholder line.
QString phone(const std::optional<ShopTevoRules>& rules);
// The single reminder text of a prospect's draft sheet.
QString draftText(const Prospect& prospect, const ClientData& crm);
QString ruleLine(const ProspectRules& rules);
QString customersTab(qsizetype count);
QString queueTab(qsizetype count);

// Whether the queue holds an item of this customer still waiting for messaging to go live.
bool queued(const Prospect& prospect, const QList<ReminderItem>& queue);

// The shop customer a pending link asks for: "shop:" links only; nothing for other links.
std::optional<QString> wantedCustomer(const QString& link);
// The grid goes back to the top whenever this changes: the first 40 shown ids and the ready filter.
inline constexpr qsizetype identityRows = 40;
QString scrollIdentity(const QList<Prospect>& shown, bool readyOnly);

// Where the cards of a grid row go: as many columns of at least 320 as fit, each at most 560 wide,
// the set centred in the width.
struct Columns {
    int count = 1;
    int width = 0;
    int left = 0;
    bool operator==(const Columns&) const = default;
};
inline constexpr int columnMinimum = 320;
inline constexpr int columnMaximum = 560;
inline constexpr int gridSpacing = 12;
Columns columns(int width);

} // namespace quorvane::prospects

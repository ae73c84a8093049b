#pragma once

#include "account/CRMRecords.h"
#include "account/ShopRecords.h"
#include "core/Instant.h"
#include "core/tenant/AgentPreferences.h"
#include "hub/HubRecords.h"
#include "hub/UnifiedLead.h"

#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace quorvane::leads {

struct Field {
    QString label;
    QString value; // empty: the field is not shown
    bool operator==(const Field&) const = default;
};

// A day read by dayDate() as the shop's calendar names it ("Mar 5, 2025"); empty without one.
QString shopDay(const std::optional<Instant>& day);

// The seven contact fields of the drawer, in order.
QList<Field> leadFields(const UnifiedLead& lead);
// Visits, oil type, oil change due, then one "Vehicle" per vehicle.
QList<Field> shopFields(const ShopCustomer& shop);

// Contacts of the shop customer recorded less than 365 days of 24 hours before `now`.
int usedContacts(const UnifiedLead& lead, const ContactLog& contacts, Instant now);
// The prospect's block text for the shop customer, else "Eligible to contact".
QString standing(const UnifiedLead& lead, const QList<Prospect>& prospects);
QString standingLine(const QString& status, int used, const AgentPreferences& prefs);
QString modeLine(const AgentPreferences& prefs);

inline constexpr int shownVisits = 12;
struct VisitCard {
    QString number; // "#" and the invoice number
    QString date;   // the Toronto day, or the text as received when it does not read
    QString total;  // in CAD; empty without a readable total
    QString lines;  // the first four descriptions
    bool operator==(const VisitCard&) const = default;
};
QList<VisitCard> visitCards(const ShopDetail& detail);

QString historyIssue(const std::exception& error);

// The relative time of the website lead's first call in the list; nothing without a lead or a call.
std::optional<QString> lastCall(const UnifiedLead& lead, const QList<CRMCall>& calls);

} // namespace quorvane::leads

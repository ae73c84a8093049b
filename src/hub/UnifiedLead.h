#pragma once

#include "account/CRMRecords.h"
#include "account/ShopRecords.h"
#include "core/Instant.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace quorvane {

// Where a unified lead comes from; its text is what the Leads page shows and filters by.
enum class LeadKind { newLead, existing };

QString leadKindText(LeadKind kind);
// Nothing for any text but the two kind texts.
std::optional<LeadKind> leadKindFromText(QStringView text);

// A website lead or a shop customer in one scored list. Built afresh each time, never stored.
// The record it was made from is shared with the list it came from, not copied: a large shop's list
// of leads would otherwise hold every record twice.
struct UnifiedLead {
    QString id; // "lead-" or "shop-" followed by the record's id
    LeadKind kind = LeadKind::newLead;
    QString name;
    QString phone;
    QString email;
    QString source; // "Website" or "ALLDATA"
    QString stage;
    QString service;
    QString amount;              // the quoted amount as money, or empty
    std::optional<Instant> date; // created (website) or last visit (shop)
    int score = 0;               // 0 to 100, best first
    QList<QString> tags;
    bool optOut = false;
    QString due;
    bool dueSoon = false;
    std::shared_ptr<const CRMCustomer> lead;  // the website lead's record; null for a shop customer
    std::shared_ptr<const ShopCustomer> shop; // the shop customer's record; null for a website lead

    // Field by field, the records by value.
    bool operator==(const UnifiedLead& other) const;
};

} // namespace quorvane

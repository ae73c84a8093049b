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
enum class LeadKind : quint8 { newLead, existing };

QString leadKindText(LeadKind kind);
// Nothing for any text but the two kind texts.
std::optional<LeadKind> leadKindFromText(QStringView text);

class LiveHub;

// A website lead or a shop customer in one scored list. Built afresh each time, never stored.
// It reads what it shows from the record it was made from, which it shares with the list that record
// came from: a large shop's list of leads would otherwise hold every text of every record twice. Only
// what is worked out from the record, and what follows the clock, is kept beside it.
class UnifiedLead {
public:
    // No record: every text is empty.
    UnifiedLead() = default;

    QString id() const; // "lead-" or "shop-" followed by the record's id
    LeadKind kind() const { return m_kind; }
    const QString& name() const;
    const QString& phone() const { return m_phone; }
    const QString& email() const;
    const QString& source() const; // "Website" or "ALLDATA"
    const QString& stage() const;
    const QString& service() const { return m_service; }
    QString amount() const;                                // the quoted amount as money, or empty
    std::optional<Instant> date() const { return m_date; } // created (website) or last visit (shop)
    int score() const { return m_score; }                  // 0 to 100, best first
    const QList<QString>& tags() const;
    bool optOut() const { return m_optOut; }
    QString due() const;
    bool dueSoon() const { return m_dueSoon; }
    // The website lead's record; null for a shop customer.
    const CRMCustomer* lead() const;
    // The shop customer's record; null for a website lead.
    const ShopCustomer* shop() const;

    // The records by value, and what follows the clock.
    bool operator==(const UnifiedLead& other) const;

private:
    friend class LiveHub;
    // The texts thousands of leads share, made once per value.
    struct Texts;
    static UnifiedLead of(std::shared_ptr<const CRMCustomer> record, Instant now, Texts& texts);
    static UnifiedLead of(std::shared_ptr<const ShopCustomer> record, Instant now, Texts& texts);

    std::shared_ptr<const void> m_record; // a CRMCustomer for a new lead, a ShopCustomer for an existing one
    QString m_phone;
    QString m_service;
    std::optional<Instant> m_date;
    int m_score = 0;
    LeadKind m_kind = LeadKind::newLead;
    bool m_optOut = false;
    bool m_dueSoon = false;
};

} // namespace quorvane

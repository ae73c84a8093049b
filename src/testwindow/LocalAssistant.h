#pragma once

#include "account/CRMRecords.h"
#include "account/ShopRecords.h"
#include "core/Instant.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvane {

// One answer of the test window's assistant: the sentence, and the page and list filter it opens.
struct AssistantReply {
    QString text = {};
    std::optional<QString> page = {};   // a page-table name
    std::optional<QString> filter = {}; // "Shop customers" or "Website leads"

    bool operator==(const AssistantReply&) const = default;
};

// The test window's keyword rules: no model and no state. The first rule whose words the lower-cased
// question contains writes the answer, so the order of the rules decides questions that hit several
// (a question to remind due customers is refused, "open leads" counts leads). It never sends anything.
class LocalAssistant {
public:
    LocalAssistant() = delete;

    // `leads` are the client's customers, `customers` its shop customers. Today's bookings are days of
    // the system zone; overdue dates are days of the shop's zone.
    static AssistantReply reply(const QString& text, const QList<CRMCustomer>& leads, const QList<CRMBooking>& bookings,
                                const QList<ShopCustomer>& customers, bool signedIn, Instant now);
};

} // namespace quorvane

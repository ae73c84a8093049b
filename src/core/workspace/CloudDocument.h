#pragma once

#include "core/json/RecordFields.h"
#include "core/workspace/Workspace.h"

#include <QByteArray>
#include <QMap>

namespace quorvane {

// Record key ("lead:" + lower-case id) → the record's JSON text with sorted keys (UTF-8).
using CloudRecords = QMap<QString, QByteArray>;

// The business part of a workspace as independent records, for exchanging it record by record with
// another copy. Connections, messages and the demonstration flag are never part of it.
struct CloudDocument {
    Business business;
    QList<Item> items;
    QList<Lead> leads;
    QList<Quote> quotes;
    QList<Job> jobs;
    QList<Receipt> receipts;

    explicit CloudDocument(const Workspace& workspace);

    // Replaces the workspace's business and its five lists; everything else stays.
    void restore(Workspace& into) const;
    // One record per business, item, lead, quote, job and receipt; a later record of a kind replaces an
    // earlier one with the same id. Throws EncodeError when a record cannot be written.
    CloudRecords records() const;
    // Builds the business and the five lists from a record map, each list in ascending key order, and
    // assigns them only when every record was read: a failure leaves `into` as it was. Throws RuleError
    // when the business record is missing or is another business, json::DecodeError for a bad record.
    static void restore(const CloudRecords& records, const Uuid& businessID, Workspace& into);

    static constexpr auto fields()
    {
        using R = CloudDocument;
        return std::tuple{field("business", &R::business), field("items", &R::items), field("leads", &R::leads),
                          field("quotes", &R::quotes),     field("jobs", &R::jobs),   field("receipts", &R::receipts)};
    }
    bool operator==(const CloudDocument&) const = default;

private:
    friend struct json::Blank;
    CloudDocument() = default;
};

} // namespace quorvane

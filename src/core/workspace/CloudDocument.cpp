/*
 * Copies six parts of a Workspace out and back, and converts them to and from a flat map of JSON
 * records keyed by kind and id. The map form of restore() fills a temporary document and hands it
 * to the other restore(), so a record that fails to decode leaves the workspace as it was.
 */
#include "core/workspace/CloudDocument.h"

#include "core/Error.h"

namespace quorvane {

namespace {

template <class T>
void enter(CloudRecords& records, const char* kind, const T& record)
{
    // Sorted keys keep the member order fixed, so an unchanged record encodes to the same bytes
    // and CloudCursor's fingerprint of it still matches.
    records.insert(QLatin1String(kind) + QLatin1Char(':') + record.id.lowerText(),
                   json::encode(record, {.sortedKeys = true}));
}

template <class T>
void enterAll(CloudRecords& records, const char* kind, const QList<T>& list)
{
    for (const T& record : list)
        enter(records, kind, record);
}

// Every record of one kind, in ascending order of its key (QMap keeps keys sorted).
template <class T>
QList<T> readAll(const CloudRecords& records, const char* kind)
{
    // The colon ends the kind, so a kind whose name merely begins with this one is not read along.
    // lowerBound() jumps to the first such key, and the loop stops at the first foreign one.
    const QString prefix = QLatin1String(kind) + QLatin1Char(':');
    QList<T> list;
    for (auto it = records.lowerBound(prefix); it != records.cend() && it.key().startsWith(prefix); ++it)
        list.append(json::decode<T>(it.value()));
    return list;
}

} // namespace

CloudDocument::CloudDocument(const Workspace& workspace)
    : business(workspace.business)
    , items(workspace.items)
    , leads(workspace.leads)
    , quotes(workspace.quotes)
    , jobs(workspace.jobs)
    , receipts(workspace.receipts)
{
}

void CloudDocument::restore(Workspace& into) const
{
    into.business = business;
    into.items = items;
    into.leads = leads;
    into.quotes = quotes;
    into.jobs = jobs;
    into.receipts = receipts;
}

CloudRecords CloudDocument::records() const
{
    CloudRecords records;
    enter(records, "business", business);
    enterAll(records, "item", items);
    enterAll(records, "lead", leads);
    enterAll(records, "quote", quotes);
    enterAll(records, "job", jobs);
    enterAll(records, "receipt", receipts);
    return records;
}

void CloudDocument::restore(const CloudRecords& records, const Uuid& businessID, Workspace& into)
{
    const auto found = records.constFind(QStringLiteral("business:") + businessID.lowerText());
    if (found == records.cend())
        throw RuleError::invalid(QStringLiteral("Cloud record is missing."));
    CloudDocument document;
    document.business = json::decode<Business>(found.value());
    // The id inside the record must agree with the id in its key, or another business's profile
    // could be restored.
    if (document.business.id != businessID)
        throw RuleError::invalid(QStringLiteral("Cloud business does not match."));
    document.items = readAll<Item>(records, "item");
    document.leads = readAll<Lead>(records, "lead");
    document.quotes = readAll<Quote>(records, "quote");
    document.jobs = readAll<Job>(records, "job");
    document.receipts = readAll<Receipt>(records, "receipt");
    document.restore(into);
}

} // namespace quorvane

/*
 * Turns a provider page's answer into leads in the workspace, or into a sentence saying why
 * nothing was imported. The object holds the connection and page address from the start of the
 * read; finish() checks the current page against that address, has ExportScript judge the answer
 * and ExportLead decode it, then runs apply() inside one store change. The store is touched only
 * once the whole text has decoded.
 */
#include "account/web/ExportRead.h"

#include "account/web/ExportScript.h"
#include "account/web/ProviderNavigation.h"
#include "core/workspace/Store.h"
#include "core/workspace/Workspace.h"

#include <algorithm>

namespace quorvane {

const QString ExportRead::returnToProvider = QStringLiteral("Return to the connected provider before reading records.");

const QString ExportRead::noExport = QStringLiteral(
    "No supported record export on this page, or verification is required. Complete verification in the "
    "browser. No page contents were uploaded.");

ExportRead::ExportRead(Connection connection, QUrl page)
    : m_connection(std::move(connection))
    , m_page(std::move(page))
{
}

bool ExportRead::startsOnProvider() const { return ProviderNavigation::sameHost(m_page, m_connection.url); }

QString ExportRead::finish(Store& store, const QUrl& pageNow, const QVariant& answer) const
{
    // An answer from a page on another host is never taken for the provider's records.
    if (!ProviderNavigation::sameHost(pageNow, m_page))
        return returnToProvider;

    const ExportScript::Answer read = ExportScript::read(answer);
    switch (read.kind) {
    case ExportScript::Answer::Kind::Failed:
        return read.text;
    case ExportScript::Answer::Kind::NoExport:
        return noExport;
    case ExportScript::Answer::Kind::Payload:
        break;
    }

    // Declared outside the try block so that only decoding errors get this note; a failed store
    // change is reported separately below.
    QList<ExportLead> records;
    try {
        records = ExportLead::decodeAll(read.text);
    } catch (const Error& failure) {
        return QStringLiteral("Export not imported: ") + failure.description();
    }

    // Taken from the address at the start, not from pageNow, which shares the host but may show
    // another path by now.
    const QString origin = ProviderNavigation::origin(m_page);
    const Uuid connection = m_connection.id;
    // The lambda borrows locals of this method, so it has to run before change() returns.
    store.change([&](Workspace& workspace) { apply(workspace, connection, records, origin, Instant::now()); });
    if (const auto& error = store.error())
        return QStringLiteral("Read not saved: ") + *error;
    return QStringLiteral("Read %1 sourced records into encrypted local storage. Cloud upload is a separate action.")
        .arg(records.size());
}

void ExportRead::apply(Workspace& workspace, const Uuid& connection, const QList<ExportLead>& records,
                       const QString& origin, Instant now)
{
    // Source and record id together identify a lead: record 7 of two connections makes two leads,
    // while reading one connection again finds the first.
    const QString source = connection.text();
    const QString readAt = now.toDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
    const QString notes = QStringLiteral("Source: ") + origin + QStringLiteral(" · read ") + readAt
                          + QStringLiteral(". No contact consent inferred.");
    for (const ExportLead& record : records) {
        // Earlier records of the batch are already applied when this throws; undoing them is left
        // to the caller.
        if (!record.isImportable())
            throw RuleError::invalid(QStringLiteral("Invalid export record."));
        const auto existing = std::find_if(workspace.leads.begin(), workspace.leads.end(), [&](const Lead& lead) {
            return lead.source == source && lead.sourceID == record.id;
        });
        if (existing != workspace.leads.end()) {
            // A lead with an e-mail but no phone takes only the record's phone; its name, notes
            // and creation time stay.
            if (existing->email.isEmpty())
                existing->email = record.email;
            if (existing->phone.isEmpty())
                existing->phone = record.phone;
            continue;
        }
        Lead lead(record.name, record.email, record.phone, record.request, source, record.id);
        lead.created = now;
        lead.notes = notes;
        workspace.add(lead);
    }
    // Reached once no record was refused, and also for an empty list. If the connection is no
    // longer in the workspace, the leads stay and nothing is marked.
    const auto marked = std::find_if(workspace.connections.begin(), workspace.connections.end(),
                                     [&](const Connection& entry) { return entry.id == connection; });
    if (marked != workspace.connections.end()) {
        marked->lastVerified = now;
        marked->status = QStringLiteral("Export read verified");
    }
}

} // namespace quorvane

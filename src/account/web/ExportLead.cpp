/*
 * Decodes an export text into records and checks each record's limits separately: a malformed or
 * oversized export throws as a whole, while isImportable() judges one record at a time and returns
 * false.
 */
#include "account/web/ExportLead.h"

#include "core/Graphemes.h"
#include "core/json/JsonCodec.h"

namespace quorvane {

ExportLead ExportLead::read(const json::Object& object)
{
    return ExportLead{
        .id = object.required<QString>("id"),
        .name = object.required<QString>("name"),
        .email = object.required<QString>("email"),
        .phone = object.required<QString>("phone"),
        .request = object.required<QString>("request"),
    };
}

QList<ExportLead> ExportLead::decodeAll(QStringView payload)
{
    const QList<ExportLead> records = json::decode<QList<ExportLead>>(payload.toUtf8());
    // Exactly 2,000 records pass and 2,001 throw, after the whole array has been decoded.
    if (records.size() > maximumRecords)
        throw RuleError::invalid(QStringLiteral("Export exceeds 2,000 records; split into batches."));
    return records;
}

bool ExportLead::isImportable() const
{
    // An empty email, phone or request passes.
    return !id.isEmpty() && !name.isEmpty() && graphemes::count(name) <= maximumName
           && graphemes::count(email) <= maximumEmail && graphemes::count(phone) <= maximumPhone
           && graphemes::count(request) <= maximumRequest;
}

} // namespace quorvane

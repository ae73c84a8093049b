#pragma once

#include "core/json/JsonReader.h"

#include <QList>
#include <QString>

namespace quorvane {

// One record of a provider page's records export. Read only: the export is the provider's format,
// and nothing of it is ever written back.
struct ExportLead {
    QString id;
    QString name;
    QString email;
    QString phone;
    QString request;

    // Inclusive limits, in user-perceived characters.
    static constexpr qsizetype maximumName = 200;
    static constexpr qsizetype maximumEmail = 254;
    static constexpr qsizetype maximumPhone = 60;
    static constexpr qsizetype maximumRequest = 2000;
    static constexpr qsizetype maximumRecords = 2000;

    // All five keys are required JSON texts; other keys are ignored.
    static ExportLead read(const json::Object& object);

    // The whole export text as a JSON array of records. A malformed array fails with json::DecodeError,
    // more than maximumRecords records with RuleError; either way nothing of it is returned.
    static QList<ExportLead> decodeAll(QStringView payload);

    // The checks a record passes before it is imported: id and name not empty (as given, untrimmed)
    // and every field within its limit.
    bool isImportable() const;
};

} // namespace quorvane

#pragma once

#include "core/json/RecordFields.h"
#include "core/workspace/CloudDocument.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace quorvane {

// Which version of each record was last acknowledged: a SHA-256 fingerprint per record key and the
// revision number the caller gave. It never moves by itself and never checks the revisions.
struct CloudCursor {
    struct Delta {
        CloudRecords changed; // new, or different from the acknowledged fingerprint
        QStringList deleted;  // acknowledged keys the map lacks
    };

    qint64 revision = 0;
    QMap<QString, QString> hashes;

    // Lower-case hex SHA-256 of the record text.
    static QString hash(const QByteArray& text);

    Delta delta(const CloudRecords& records) const;
    // Takes the revision and replaces every fingerprint by those of `records`.
    void acknowledged(qint64 revision, const CloudRecords& records);

    static constexpr auto fields()
    {
        using R = CloudCursor;
        return std::tuple{field("revision", &R::revision), field("hashes", &R::hashes)};
    }
};

} // namespace quorvane

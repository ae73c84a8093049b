/*
 * Compares a record map with stored fingerprints to tell what changed or vanished, and replaces
 * those fingerprints once the caller acknowledges a map.
 */
#include "core/workspace/CloudCursor.h"

#include "core/Digest.h"

namespace quorvane {

QString CloudCursor::hash(const QByteArray& text) { return sha256Hex(text); }

CloudCursor::Delta CloudCursor::delta(const CloudRecords& records) const
{
    Delta delta;
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        const auto known = hashes.constFind(it.key());
        if (known == hashes.cend() || known.value() != hash(it.value()))
            delta.changed.insert(it.key(), it.value());
    }
    for (auto it = hashes.cbegin(); it != hashes.cend(); ++it) {
        if (!records.contains(it.key()))
            delta.deleted.append(it.key());
    }
    return delta;
}

void CloudCursor::acknowledged(qint64 newRevision, const CloudRecords& records)
{
    revision = newRevision;
    // Clearing first drops keys that `records` lacks; left in, they would be reported as deleted
    // again by each later delta.
    hashes.clear();
    for (auto it = records.cbegin(); it != records.cend(); ++it)
        hashes.insert(it.key(), hash(it.value()));
}

} // namespace quorvane

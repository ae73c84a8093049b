#pragma once

#include "core/Uuid.h"
#include "core/json/JsonReader.h"
#include "core/json/JsonWriter.h"

#include <QList>
#include <QSet>
#include <QString>

#include <initializer_list>
#include <optional>

namespace quorvane {

// The ids of records a rebuild or an announcement pass has seen, kept for a whole session: tens of
// thousands at a large shop. Most are a kind prefix ("call-", "lead-", "booking-") and a server UUID
// in one case; those are kept as their 128 bits in a few bytes, where their text would take some 140.
// Any other id is kept as its text. Written and read as the sorted list of its texts.
class IdSet {
public:
    IdSet() = default;
    IdSet(std::initializer_list<QString> ids);

    bool isEmpty() const { return m_packed.isEmpty() && m_texts.isEmpty(); }
    qsizetype size() const { return m_packed.size() + m_texts.size(); }
    bool contains(const QString& id) const;
    void insert(const QString& id);
    void reserve(qsizetype size) { m_packed.reserve(size); }

    // Every id, sorted ascending.
    QList<QString> sorted() const;

    bool operator==(const IdSet&) const = default;

    static IdSet read(const json::Value& value);
    void write(json::Writer& writer) const;

private:
    struct Packed {
        Uuid id;
        quint32 form = 0; // the prefix's place in the list of prefixes, times two, plus one in upper case

        bool operator==(const Packed&) const = default;
        friend size_t qHash(const Packed& key, size_t seed) { return qHashMulti(seed, key.id, key.form); }
    };

    // Nothing for an id that is not a known prefix and a UUID in one case.
    static std::optional<Packed> pack(QStringView id);
    static QString text(const Packed& key);

    QSet<Packed> m_packed;
    QSet<QString> m_texts;
};

} // namespace quorvane

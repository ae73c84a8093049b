/*
 * Keeps a set of ids in two hash sets, packed keys and plain texts. pack() alone decides where an
 * id belongs, and both insert and contains ask it, so an id is never in both and the two sizes add
 * up. text() undoes pack() for sorted(), which write() uses; read() builds the set again through
 * insert.
 */
#include "hub/IdSet.h"

#include "core/json/JsonCodec.h"

#include <QStringBuilder>

#include <algorithm>
#include <array>

namespace quorvane {

namespace {

// A prefix's place here becomes part of each packed key and text() looks it up again, so the order
// must stay fixed while a set lives. It is not written out.
constexpr std::array<QStringView, 3> prefixes{u"call-", u"lead-", u"booking-"};

bool hasLetterIn(QStringView text, char16_t first, char16_t last)
{
    return std::any_of(text.begin(), text.end(), [=](QChar c) { return c >= first && c <= last; });
}

} // namespace

IdSet::IdSet(std::initializer_list<QString> ids)
{
    for (const QString& id : ids)
        insert(id);
}

std::optional<IdSet::Packed> IdSet::pack(QStringView id)
{
    for (size_t index = 0; index < prefixes.size(); ++index) {
        if (!id.startsWith(prefixes[index]))
            continue;
        const QStringView text = id.sliced(prefixes[index].size());
        const std::optional<Uuid> uuid = Uuid::parse(text);
        if (!uuid)
            return std::nullopt;
        // A UUID without any letters counts as lower case; both forms would give the same text.
        const bool lower = hasLetterIn(text, u'a', u'f');
        const bool upper = hasLetterIn(text, u'A', u'F');
        // An id in mixed case is kept as its text: its bits alone would not say which letters are which.
        if (lower && upper)
            return std::nullopt;
        // An upper-case "booking-" id gets form 2 * 2 + 1 = 5; text() takes 5 / 2 = 2 for the
        // prefix and the remainder 1 for upper case.
        return Packed{*uuid, quint32(index * 2 + (upper ? 1 : 0))};
    }
    return std::nullopt;
}

QString IdSet::text(const Packed& key)
{
    return prefixes[key.form / 2] % (key.form % 2 ? key.id.text() : key.id.lowerText());
}

bool IdSet::contains(const QString& id) const
{
    const std::optional<Packed> key = pack(id);
    return key ? m_packed.contains(*key) : m_texts.contains(id);
}

void IdSet::insert(const QString& id)
{
    // Looked up first: inserting into a set shared with another copies it, even when the id is there.
    if (const std::optional<Packed> key = pack(id)) {
        if (!m_packed.contains(*key))
            m_packed.insert(*key);
    } else if (!m_texts.contains(id)) {
        m_texts.insert(id);
    }
}

QList<QString> IdSet::sorted() const
{
    // Hash sets have no useful order, so both kinds are joined as texts before one sort; equal
    // sets therefore write the same array.
    QList<QString> list;
    list.reserve(size());
    for (const Packed& key : m_packed)
        list.append(text(key));
    list.append(QList<QString>(m_texts.cbegin(), m_texts.cend()));
    std::sort(list.begin(), list.end());
    return list;
}

IdSet IdSet::read(const json::Value& value)
{
    const QList<QString> ids = value.array().readAll<QString, QList<QString>>();
    IdSet set;
    // Room is made among the packed keys only, for the full count; duplicates in the stored list
    // merge on insert.
    set.reserve(ids.size());
    for (const QString& id : ids)
        set.insert(id);
    return set;
}

void IdSet::write(json::Writer& writer) const
{
    writer.beginArray();
    for (const QString& id : sorted())
        writer.writeString(id);
    writer.endArray();
}

} // namespace quorvane

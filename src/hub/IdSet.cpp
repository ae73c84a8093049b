#include "hub/IdSet.h"

#include "core/json/JsonCodec.h"

#include <algorithm>
#include <array>

namespace quorvane {

namespace {

constexpr std::array<QStringView, 3> prefixes{u"call-", u"lead-", u"booking-"};
constexpr qsizetype uuidLength = 36;

bool isDash(qsizetype at) { return at == 8 || at == 13 || at == 18 || at == 23; }

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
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
        const QStringView prefix = prefixes[index];
        if (id.size() != prefix.size() + uuidLength || !id.startsWith(prefix))
            continue;
        const QStringView uuid = id.sliced(prefix.size());
        Packed key;
        bool lower = false;
        bool upper = false;
        int digits = 0;
        for (qsizetype at = 0; at < uuidLength; ++at) {
            const QChar c = uuid[at];
            if (isDash(at)) {
                if (c != u'-')
                    return std::nullopt;
                continue;
            }
            const int value = hexValue(c);
            if (value < 0)
                return std::nullopt;
            lower = lower || (c >= u'a' && c <= u'f');
            upper = upper || (c >= u'A' && c <= u'F');
            quint64& half = digits < 16 ? key.high : key.low;
            half = half << 4 | quint64(value);
            ++digits;
        }
        // An id in mixed case is kept as its text: its bits alone would not say which letters are which.
        if (lower && upper)
            return std::nullopt;
        key.form = quint32(index * 2 + (upper ? 1 : 0));
        return key;
    }
    return std::nullopt;
}

QString IdSet::text(const Packed& key)
{
    const QStringView prefix = prefixes[key.form / 2];
    const char16_t letterBase = key.form % 2 ? u'A' : u'a';
    QString text(prefix.size() + uuidLength, Qt::Uninitialized);
    QChar* at = std::copy(prefix.cbegin(), prefix.cend(), text.data());
    int digit = 0;
    for (qsizetype place = 0; place < uuidLength; ++place) {
        if (isDash(place)) {
            *at++ = u'-';
            continue;
        }
        const quint64 half = digit < 16 ? key.high : key.low;
        const int value = int(half >> (4 * (15 - digit % 16)) & 0xF);
        *at++ = QChar(value < 10 ? char16_t(u'0' + value) : char16_t(letterBase + value - 10));
        ++digit;
    }
    return text;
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

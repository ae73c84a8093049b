/*
 * Reads and writes identifiers through QUuid, checking length, hyphens and digits first because
 * QUuid accepts looser forms, such as braces.
 */
#include "core/Uuid.h"

namespace quorvane {

namespace {
bool isHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
} // namespace

Uuid Uuid::create() { return Uuid(QUuid::createUuid()); }

std::optional<Uuid> Uuid::parse(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < 36; ++i) {
        const QChar c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != u'-' : !isHexDigit(c.unicode()))
            return std::nullopt;
    }
    const QUuid value = QUuid::fromString(text);
    // QUuid answers bad text with its null value, so a null result counts only when the text
    // spells it out.
    if (value.isNull() && text != u"00000000-0000-0000-0000-000000000000")
        return std::nullopt;
    return Uuid(value);
}

QString Uuid::text() const { return lowerText().toUpper(); }

QString Uuid::lowerText() const { return m_value.toString(QUuid::WithoutBraces); }

} // namespace quorvane

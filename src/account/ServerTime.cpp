/*
 * Parses a time's text once, at construction; JSON reading and writing handle only the text, and
 * unparsable text leaves the seconds at NaN.
 */
#include "account/ServerTime.h"

#include "core/Rfc3339.h"

namespace quorvane {

ServerTime::ServerTime(QString text)
    : m_text(std::move(text))
{
    if (const auto instant = parseRfc3339(m_text))
        m_seconds = instant->referenceSeconds();
}

ServerTime ServerTime::read(const json::Value& value) { return ServerTime(value.string()); }

void ServerTime::write(json::Writer& writer) const { writer.writeString(m_text); }

} // namespace quorvane

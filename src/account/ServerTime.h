#pragma once

#include "core/InlineOptional.h"
#include "core/Instant.h"
#include "core/json/JsonCodec.h"

#include <QHashFunctions>
#include <QString>

#include <cmath>
#include <limits>
#include <optional>

namespace quorvane {

// A time stamp of a server record, read once when the record is decoded. The server's text is kept as
// it came: the response cache writes it back unchanged, views show it when it is no date-time, and
// booking lists are ordered by it.
class ServerTime {
public:
    ServerTime() = default;
    // Implicit, so that a record built in code holds its times as a decoded one does.
    ServerTime(QString text);

    const QString& text() const { return m_text; }
    // The text as an RFC 3339 date-time; nothing when it is not one.
    std::optional<Instant> instant() const
    {
        return std::isnan(m_seconds) ? std::nullopt : std::optional(Instant::fromReferenceSeconds(m_seconds));
    }

    // A JSON string; any other kind fails the record.
    static ServerTime read(const json::Value& value);
    void write(json::Writer& writer) const;

    // The reading follows from the text.
    bool operator==(const ServerTime& other) const { return m_text == other.m_text; }

private:
    friend struct InlineAbsence<ServerTime>;
    QString m_text;
    // The instant's seconds since the reference date; NaN, which no reading gives, when the text is none.
    double m_seconds = std::numeric_limits<double>::quiet_NaN();
};

// An absent time is one with a null text; a present time's text is never null.
template <>
struct InlineAbsence<ServerTime> {
    static ServerTime absent() { return ServerTime(); }
    static bool isAbsent(const ServerTime& time) { return time.m_text.isNull(); }
    static void makePresent(ServerTime& time)
    {
        if (time.m_text.isNull())
            time.m_text = QStringLiteral("");
    }
};

inline size_t qHash(const ServerTime& time, size_t seed = 0) { return qHash(time.text(), seed); }

// The instant of a time the server may leave out; nothing when absent or not a date-time.
inline std::optional<Instant> instantOf(const InlineOptional<ServerTime>& time)
{
    return time ? time->instant() : std::nullopt;
}

} // namespace quorvane

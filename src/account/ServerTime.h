#pragma once

#include "core/Instant.h"
#include "core/json/JsonCodec.h"

#include <QHashFunctions>
#include <QString>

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
    const std::optional<Instant>& instant() const { return m_instant; }

    // A JSON string; any other kind fails the record.
    static ServerTime read(const json::Value& value);
    void write(json::Writer& writer) const;

    // The reading follows from the text.
    bool operator==(const ServerTime& other) const { return m_text == other.m_text; }

private:
    QString m_text;
    std::optional<Instant> m_instant;
};

inline size_t qHash(const ServerTime& time, size_t seed = 0) { return qHash(time.text(), seed); }

// The instant of a time the server may leave out; nothing when absent or not a date-time.
inline std::optional<Instant> instantOf(const std::optional<ServerTime>& time)
{
    return time ? time->instant() : std::nullopt;
}

} // namespace quorvane

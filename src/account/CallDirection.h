#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace quorvane {

// Which way a call went, from the origin word the server puts on it. Its cases double as the calls
// page's tabs, in this order.
class CallDirection {
public:
    enum Value { incoming, outgoing };

    constexpr CallDirection(Value value = incoming)
        : m_value(value)
    {
    }

    static constexpr std::array<Value, 2> allCases{incoming, outgoing};

    // The tab label.
    QString rawValue() const { return m_value == incoming ? QStringLiteral("Incoming") : QStringLiteral("Outgoing"); }
    static std::optional<CallDirection> fromRawValue(QStringView text)
    {
        for (const Value value : allCases) {
            if (CallDirection(value).rawValue() == text)
                return CallDirection(value);
        }
        return std::nullopt;
    }

    // The server's words exactly: another letter case or a stray space is no known origin, so the call
    // stays out of both tabs instead of being guessed into one.
    static std::optional<CallDirection> classify(const std::optional<QString>& source)
    {
        if (!source)
            return std::nullopt;
        if (*source == u"tevo_inbound" || *source == u"tevo")
            return CallDirection(incoming);
        if (*source == u"crm_outbound" || *source == u"crm")
            return CallDirection(outgoing);
        return std::nullopt;
    }

    constexpr Value value() const { return m_value; }
    constexpr bool operator==(const CallDirection&) const = default;
    friend size_t qHash(CallDirection direction, size_t seed = 0) { return ::qHash(int(direction.m_value), seed); }

private:
    Value m_value;
};

} // namespace quorvane

Q_DECLARE_METATYPE(quorvane::CallDirection)

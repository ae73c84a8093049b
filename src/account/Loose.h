#pragma once

#include "core/OptionalText.h"
#include "core/json/JsonCodec.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace quorvane {

// A server value whose JSON kind varies (a count sent as 75, "75" or 75.9): any scalar is kept as its
// text, so a record never fails over it. Arrays and objects hold no text.
struct Loose {
    OptionalText text;

    Loose() = default;
    explicit Loose(OptionalText value)
        : text(std::move(value))
    {
    }

    // The whole-number reading of the text: an integer text as it is, a decimal or exponent text
    // truncated toward zero; nothing when the text is absent, not a number, or beyond 64 bits.
    std::optional<qint64> integer() const;

    static Loose read(const json::Value& value);
    // The text as a JSON string, or null when there is none.
    void write(json::Writer& writer) const;

    bool operator==(const Loose&) const = default;
};

// An absent value holds a text no reading makes: empty, at an address of its own. A value with no text
// and every text, the empty one too, stay apart from it.
template <>
struct InlineAbsence<Loose> {
    static Loose absent();
    static bool isAbsent(const Loose& value);
    static void makePresent(Loose&) {}
};

inline size_t qHash(const Loose& value, size_t seed = 0) { return qHash(value.text, seed); }

} // namespace quorvane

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
// and every text, the empty one too, stay apart from it. Copies of a QString over static data keep its
// address, so the mark holds through copies of the record. The address is one per binary: the loaded
// modules (quorvane_module) would each have their own, and none of them handles records.
template <>
struct InlineAbsence<Loose> {
    static constexpr char16_t mark[1] = {u'\0'};
    static Loose absent() { return Loose(QString(QString::DataPointer(nullptr, const_cast<char16_t*>(mark), 0))); }
    static bool isAbsent(const Loose& value) { return value.text && value.text->data_ptr().data() == mark; }
    static void makePresent(Loose&) {}
};

inline size_t qHash(const Loose& value, size_t seed = 0) { return qHash(value.text, seed); }

} // namespace quorvane

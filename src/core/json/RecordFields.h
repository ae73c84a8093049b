#pragma once

#include "core/InlineOptional.h"
#include "core/json/JsonCodec.h"

#include <QHashFunctions>

#include <array>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>

// A record names its JSON keys once, in a static `fields()` table of (key, member) pairs; reading,
// writing and hashing all walk that one table, so what is written is exactly what is read back.
// A member of type std::optional<T> or InlineOptional<T> is an optional key (missing or null → nothing,
// absent → left out); any other member is required. Keys are written in table order.
namespace quorvane::json {

template <class Record, class Member, bool Repeats = false>
struct Field {
    std::string_view key;
    Member Record::*member;
    // Whether the field's values repeat across the records of an answer (a status, a service, a day):
    // its texts are read once each and shared (SharingTexts).
    static constexpr bool repeats = Repeats;
};

template <class Record, class Member>
constexpr Field<Record, Member> field(std::string_view key, Member Record::*member)
{
    return {key, member};
}

// A field whose values repeat across the records of an answer; written and read as any other.
template <class Record, class Member>
constexpr Field<Record, Member, true> repeating(std::string_view key, Member Record::*member)
{
    return {key, member};
}

template <class T>
concept HasFields = requires
{
    T::fields();
};

// Calls `visit` with every entry of the record's table, in order.
template <HasFields Record, class Visit>
void forEachField(Visit&& visit)
{
    std::apply([&](const auto&... each) { (visit(each), ...); }, Record::fields());
}

// Reading finds the table's keys in one pass over the object, expecting them in table order (the
// order records are written in), then builds the record and assigns each field in table order, so
// that of several faults the first field's is reported. A record whose public constructors make
// a new value (a fresh id, the current time) gives the reader an empty one instead: a private
// `explicit Record(json::Blank)` (or a private default constructor) and `friend struct json::Blank;`.
struct Blank {
    template <class Record>
    static Record start()
    {
        if constexpr (requires { Record(Blank{}); })
            return Record(Blank{});
        else
            return Record();
    }
    // Whether a list can make the record empty in its place, through its public default constructor.
    template <class Record>
    static constexpr bool inPlace()
    {
        return !requires { Record(Blank{}); }
        &&std::is_default_constructible_v<Record>;
    }
};

template <HasFields Record>
void readFields(const Object& object, Record& record)
{
    static constexpr auto keys = std::apply(
        [](const auto&... each) { return std::array<Key, sizeof...(each)>{Key(each.key)...}; }, Record::fields());
    static_assert(keys.size() <= 64, "Object::locate() takes at most 64 keys");
    std::array<std::optional<Value>, keys.size()> values;
    object.locate(keys.data(), keys.size(), values.data());
    size_t index = 0;
    forEachField<Record>([&](const auto& f) {
        using Member = std::remove_cvref_t<decltype(record.*(f.member))>;
        const std::optional<Value>& value = values[index++];
        const auto read = [&] {
            // An optional member is built in its place rather than moved in from a temporary optional.
            if constexpr (AnyOptional<Member>) {
                if (value)
                    (record.*(f.member)).emplace(Object::requiredValue<typename Member::value_type>(f.key, value));
                else
                    (record.*(f.member)).reset();
            } else {
                record.*(f.member) = Object::requiredValue<Member>(f.key, value);
            }
        };
        if constexpr (std::remove_cvref_t<decltype(f)>::repeats) {
            if (value) {
                const SharingTexts sharing(object);
                read();
                return;
            }
        }
        read();
    });
}

template <HasFields Record>
void writeFields(Writer& writer, const Record& record)
{
    writer.beginObject();
    forEachField<Record>([&](const auto& f) { writer.field(f.key, record.*(f.member)); });
    writer.endObject();
}

// Every field in table order; an optional adds a presence mark before its value, so that an absent
// field and a present default value hash apart.
template <HasFields Record>
size_t hashFields(const Record& record, size_t seed)
{
    forEachField<Record>([&](const auto& f) {
        const auto& value = record.*(f.member);
        using Member = std::remove_cvref_t<decltype(value)>;
        if constexpr (AnyOptional<Member>) {
            seed = qHashMulti(seed, value.has_value());
            if (value)
                seed = qHashMulti(seed, *value);
        } else {
            seed = qHashMulti(seed, value);
        }
    });
    return seed;
}

template <HasFields T>
struct Codec<T, void> {
    static T read(const Value& value)
    {
        T record = Blank::start<T>();
        readFields(value.object(), record);
        return record;
    }
    // Read as the next record of a list, made in its place where the record allows it: moving it in
    // would touch every member twice more.
    template <class List>
    static void readAppended(const Value& value, List& list)
    {
        if constexpr (Blank::inPlace<T>())
            list.resize(list.size() + 1);
        else
            list.emplace_back(Blank::start<T>());
        readFields(value.object(), list.back());
    }
    static void write(Writer& writer, const T& value) { writeFields(writer, value); }
};

} // namespace quorvane::json

namespace quorvane {
using json::field;
using json::repeating;
} // namespace quorvane

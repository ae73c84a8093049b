#pragma once

#include "core/json/JsonCodec.h"

#include <QHashFunctions>

#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>

// Server records name their JSON keys once, in a static `fields()` table of (key, member) pairs; reading,
// writing and hashing all walk that one table, so what the cache writes is exactly what it reads back.
// A member of type std::optional<T> is an optional key (missing or null → nothing); any other member is
// required.
namespace quorvane::json {

template <class Record, class Member>
struct Field {
    std::string_view key;
    Member Record::*member;
};

template <class Record, class Member>
constexpr Field<Record, Member> field(std::string_view key, Member Record::*member)
{
    return {key, member};
}

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
concept HasFields = requires { T::fields(); };

template <class Record>
Record readFields(const Object& object)
{
    Record record;
    std::apply(
        [&](const auto&... each) {
            (
                [&](const auto& f) {
                    using Member = std::remove_cvref_t<decltype(record.*(f.member))>;
                    if constexpr (IsOptional<Member>::value)
                        record.*(f.member) = object.optional<typename Member::value_type>(f.key);
                    else
                        record.*(f.member) = object.required<Member>(f.key);
                }(each),
                ...);
        },
        Record::fields());
    return record;
}

template <class Record>
void writeFields(Writer& writer, const Record& record)
{
    writer.beginObject();
    std::apply([&](const auto&... each) { (writer.field(each.key, record.*(each.member)), ...); },
               Record::fields());
    writer.endObject();
}

// Every field in declaration order; an optional adds a presence mark before its value, so that an
// absent field and a present default value hash apart.
template <class Record>
size_t hashFields(const Record& record, size_t seed)
{
    std::apply(
        [&](const auto&... each) {
            (
                [&](const auto& f) {
                    const auto& value = record.*(f.member);
                    using Member = std::remove_cvref_t<decltype(value)>;
                    if constexpr (IsOptional<Member>::value) {
                        seed = qHashMulti(seed, value.has_value());
                        if (value)
                            seed = qHashMulti(seed, *value);
                    } else {
                        seed = qHashMulti(seed, value);
                    }
                }(each),
                ...);
        },
        Record::fields());
    return seed;
}

template <HasFields T>
struct Codec<T, void> {
    static T read(const Value& value) { return readFields<T>(value.object()); }
    static void write(Writer& writer, const T& value) { writeFields(writer, value); }
};

} // namespace quorvane::json

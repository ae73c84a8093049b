/*
 * Maps C++ types to JSON and back through specialisations of one template, picked at compile time
 * by the type being read or written. Scalars go straight to the matching accessor of the value or
 * call of the writer, while lists and maps read each entry through the codec of its element type,
 * so they nest. A value that does not fit throws DecodeError, and each list or map that the error
 * leaves puts its index or key in front of the path.
 */
#pragma once

#include "core/Instant.h"
#include "core/Uuid.h"
#include "core/json/JsonReader.h"
#include "core/json/JsonWriter.h"

#include <QList>
#include <QMap>
#include <QString>

#include <concepts>
#include <limits>
#include <type_traits>

// Value forms shared by every record: dates as seconds since 2001-01-01 (fraction kept), UUIDs as
// upper-case text (read in any case), lists as arrays, text-keyed maps as objects (each key once).
namespace quorvane::json {

// Holds for a type whose static read() takes an Object and returns exactly T. Other types get the
// Value itself and may accept any JSON kind.
template <class T>
concept ReadsObject = requires(const Object& o)
{
    {
        T::read(o)
        } -> std::same_as<T>;
};

template <class T, class Enable>
struct Codec {
    static T read(const Value& value)
    {
        // object() throws for any other JSON kind before T::read() runs, so a record's reader
        // starts with a real object.
        if constexpr (ReadsObject<T>)
            return T::read(value.object());
        else
            return T::read(value);
    }
    static void write(Writer& writer, const T& value) { value.write(writer); }
};

template <>
struct Codec<QString> {
    static QString read(const Value& value) { return value.string(); }
    static void write(Writer& writer, const QString& value) { writer.writeString(value); }
};

template <>
struct Codec<bool> {
    static bool read(const Value& value) { return value.boolean(); }
    static void write(Writer& writer, bool value) { writer.writeBool(value); }
};

template <>
struct Codec<qint64> {
    static qint64 read(const Value& value) { return value.integer(); }
    static void write(Writer& writer, qint64 value) { writer.writeInteger(value); }
};

template <>
struct Codec<int> {
    static int read(const Value& value)
    {
        const qint64 wide = value.integer();
        // Checked before the cast narrows it: 3000000000 passes integer() but does not fit a
        // 32-bit int.
        if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
            throw DecodeError(DecodeError::Reason::Mismatch, "integer out of range");
        return int(wide);
    }
    static void write(Writer& writer, int value) { writer.writeInteger(value); }
};

template <>
struct Codec<double> {
    static double read(const Value& value) { return value.number(); }
    static void write(Writer& writer, double value) { writer.writeDouble(value); }
};

template <>
struct Codec<Instant> {
    // number() takes whole numbers too, so 0 and 0.5 both read as dates.
    static Instant read(const Value& value) { return Instant::fromReferenceSeconds(value.number()); }
    static void write(Writer& writer, Instant value) { writer.writeDouble(value.referenceSeconds()); }
};

template <>
struct Codec<Uuid> {
    static Uuid read(const Value& value)
    {
        const auto id = Uuid::parse(value.string());
        if (!id)
            throw DecodeError(DecodeError::Reason::Mismatch, "expected a UUID");
        return *id;
    }
    static void write(Writer& writer, const Uuid& value) { writer.writeString(value.text()); }
};

template <class T>
struct Codec<QList<T>> {
    static QList<T> read(const Value& value)
    {
        // A finished list of texts passes through the document, which may hand back an equal list
        // read earlier while SharingTexts is active.
        if constexpr (std::is_same_v<T, QString>)
            return value.texts(value.array().readAll<T, QList<T>>());
        else
            return value.array().readAll<T, QList<T>>();
    }
    static void write(Writer& writer, const QList<T>& list)
    {
        writer.beginArray();
        for (const T& element : list)
            writer.write(element);
        writer.endArray();
    }
};

template <class T>
struct Codec<QMap<QString, T>> {
    static QMap<QString, T> read(const Value& value)
    {
        QMap<QString, T> map;
        for (const auto& [key, member] : value.object()) {
            const QString name = QString::fromUtf8(key.data(), qsizetype(key.size()));
            // Without this check insert() would silently replace the first value with the second.
            if (map.contains(name))
                throw DecodeError::repeated(key);
            // Unlike find(), the loop does not treat null as absent: it reaches the codec, so a
            // null member fails a map of int.
            try {
                map.insert(name, Codec<T>::read(member));
            } catch (DecodeError& error) {
                error.enterKey(key);
                throw;
            }
        }
        return map;
    }
    static void write(Writer& writer, const QMap<QString, T>& map)
    {
        writer.beginObject();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // Held in a local because the view passed to field() points into these bytes.
            const QByteArray key = it.key().toUtf8();
            writer.field(std::string_view(key.constData(), size_t(key.size())), it.value());
        }
        writer.endObject();
    }
};

} // namespace quorvane::json

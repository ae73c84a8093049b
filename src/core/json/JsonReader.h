#pragma once

#include "core/Error.h"

#include <QByteArrayView>
#include <QString>

#include <simdjson.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane::json {

// A value that does not fit the record read from it. The description names the path of the value
// ("items[2].cents") so the failing field is known; it never contains the value itself.
class DecodeError final : public Error {
public:
    enum class Reason { Syntax, Missing, Mismatch };
    DecodeError(Reason reason, std::string detail = {});

    Reason reason() const { return m_reason; }
    const std::string& path() const { return m_path; }
    // Called while the error leaves each enclosing object or array.
    void enterKey(std::string_view key);
    void enterIndex(size_t index);

private:
    void describe();
    Reason m_reason;
    std::string m_detail;
    std::string m_path;
};

class Object;
class Array;
class Writer;

// How a type reads itself from a JSON value and writes itself. The default asks the type: a static
// `T read(const json::Object&)` (or `T read(const json::Value&)`) and a member `void write(json::Writer&) const`.
template <class T, class Enable = void>
struct Codec;

// A JSON value inside a parsed document; valid while its Document lives.
class Value {
public:
    explicit Value(simdjson::dom::element element)
        : m_element(element)
    {
    }

    bool isNull() const { return m_element.is_null(); }
    bool isObject() const { return m_element.is_object(); }
    bool isArray() const { return m_element.is_array(); }
    bool isString() const { return m_element.is_string(); }
    bool isBool() const { return m_element.is_bool(); }
    bool isNumber() const { return m_element.is_number(); }

    // Each of these throws DecodeError when the value is of another JSON kind.
    Object object() const;
    Array array() const;
    QString string() const;
    std::string_view utf8() const;
    bool boolean() const;
    // A JSON number with a whole value in the signed 64-bit range (42 and 42.0; not 12.5 or 2^63).
    qint64 integer() const;
    double number() const;

    template <class T>
    T as() const
    {
        return Codec<T>::read(*this);
    }

    simdjson::dom::element raw() const { return m_element; }

private:
    simdjson::dom::element m_element;
};

class Object {
public:
    explicit Object(simdjson::dom::object object)
        : m_object(object)
    {
    }

    // The value under `key`; nothing when the key is missing or null.
    std::optional<Value> find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key).has_value(); }

    // A required key: missing, null or mistyped fails the whole record.
    template <class T>
    T required(std::string_view key) const
    {
        const auto value = find(key);
        if (!value)
            throw missing(key);
        try {
            return Codec<T>::read(*value);
        } catch (DecodeError& error) {
            error.enterKey(key);
            throw;
        }
    }

    // An optional key: missing or null gives nothing, a mistyped value still fails.
    template <class T>
    std::optional<T> optional(std::string_view key) const
    {
        const auto value = find(key);
        if (!value)
            return std::nullopt;
        try {
            return Codec<T>::read(*value);
        } catch (DecodeError& error) {
            error.enterKey(key);
            throw;
        }
    }

    size_t size() const { return m_object.size(); }

    class Iterator {
    public:
        explicit Iterator(simdjson::dom::object::iterator at)
            : m_at(at)
        {
        }
        std::pair<std::string_view, Value> operator*() const { return {m_at.key(), Value(m_at.value())}; }
        Iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_at != other.m_at; }

    private:
        simdjson::dom::object::iterator m_at;
    };
    Iterator begin() const { return Iterator(m_object.begin()); }
    Iterator end() const { return Iterator(m_object.end()); }

private:
    static DecodeError missing(std::string_view key);
    simdjson::dom::object m_object;
};

class Array {
public:
    explicit Array(simdjson::dom::array array)
        : m_array(array)
    {
    }

    size_t size() const { return m_array.size(); }

    class Iterator {
    public:
        explicit Iterator(simdjson::dom::array::iterator at)
            : m_at(at)
        {
        }
        Value operator*() const { return Value(*m_at); }
        Iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_at != other.m_at; }

    private:
        simdjson::dom::array::iterator m_at;
    };
    Iterator begin() const { return Iterator(m_array.begin()); }
    Iterator end() const { return Iterator(m_array.end()); }

    // Every element read as T; a failing element fails the whole list and names its index.
    template <class T, class List>
    List readAll() const
    {
        List list;
        list.reserve(qsizetype(size()));
        size_t index = 0;
        for (const Value element : *this) {
            try {
                list.push_back(Codec<T>::read(element));
            } catch (DecodeError& error) {
                error.enterIndex(index);
                throw;
            }
            ++index;
        }
        return list;
    }

private:
    simdjson::dom::array m_array;
};

// A parsed JSON text. Values point into it, so it must outlive them.
class Document {
public:
    // Throws DecodeError (Syntax) for text that is not JSON.
    static Document parse(QByteArrayView text);
    Value root() const { return Value(m_root); }

private:
    Document() = default;
    std::unique_ptr<simdjson::dom::parser> m_parser;
    simdjson::dom::element m_root;
};

// Reads a whole JSON text as T.
template <class T>
T decode(QByteArrayView text)
{
    const Document document = Document::parse(text);
    return Codec<T>::read(document.root());
}

} // namespace quorvane::json

#pragma once

#include "core/Error.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <bit>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quorvane::json {

// A value that does not fit the record read from it. The description names the path of the value
// ("items[2].cents") so the failing field is known; it never contains the value itself.
class DecodeError final : public Error {
public:
    enum class Reason { Syntax, Missing, Mismatch };
    DecodeError(Reason reason, std::string detail = {});

    // A member that a record reads, found more than once in one object: which copy counts would
    // depend on the reader, so none does.
    static DecodeError repeated(std::string_view key);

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

// A key of a record's table with its first and last eight bytes as words, as memory holds them (zero
// past the key's end), so that one or two comparisons tell most members' names apart from it.
struct Key {
    static_assert(std::endian::native == std::endian::little);
    constexpr explicit Key(std::string_view key)
        : name(key)
    {
        for (size_t at = 0; at < 8 && at < key.size(); ++at)
            head |= quint64(quint8(key[at])) << (8 * at);
        if (key.size() > 8) {
            for (size_t at = 0; at < 8; ++at)
                tail |= quint64(quint8(key[key.size() - 8 + at])) << (8 * at);
        }
    }
    std::string_view name;
    quint64 head = 0; // the first eight bytes
    quint64 tail = 0; // the last eight, when the key is longer
};
class Writer;
// A parsed text and what its values share (the reader's source defines it).
struct Parsed;

// How a type reads itself from a JSON value and writes itself. The default asks the type: a static
// `T read(const json::Object&)` (or `T read(const json::Value&)`) and a member `void write(json::Writer&) const`.
template <class T, class Enable = void>
struct Codec;

// A JSON value inside a parsed document; valid while its Document lives. The parser's own types stay
// in the reader's source, so a file reading records does not compile them.
class Value {
public:
    // Integer: a whole number in the signed 64-bit range, written without fraction or exponent;
    // Unsigned: such a number above that range.
    enum class Kind { Null, Boolean, Integer, Unsigned, Double, String, Array, Object };
    Kind kind() const;

    bool isNull() const { return kind() == Kind::Null; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isString() const { return kind() == Kind::String; }
    bool isBool() const { return kind() == Kind::Boolean; }
    bool isNumber() const;

    // Each of these throws DecodeError when the value is of another JSON kind.
    Object object() const;
    Array array() const;
    QString string() const;
    std::string_view utf8() const;
    // An ASCII text stored with the document's texts, which saves an allocation of its own: for a type
    // that keeps a value of another JSON kind as its text.
    QString asciiText(std::string_view ascii) const;
    // A list of texts read from this array, as the document keeps it: while sharing (SharingTexts),
    // an equal list read before.
    QList<QString> texts(QList<QString> list) const;
    bool boolean() const;
    // A JSON number with a whole value in the signed 64-bit range (42 and 42.0; not 12.5 or 2^63).
    qint64 integer() const;
    // A JSON number above the signed 64-bit range (Kind::Unsigned).
    quint64 unsignedInteger() const;
    double number() const;

    template <class T>
    T as() const
    {
        return Codec<T>::read(*this);
    }

private:
    friend class Object;
    friend class Array;
    friend class Document;
    Value(const Parsed* document, size_t index)
        : m_document(document)
        , m_index(index)
    {
    }
    const Parsed* m_document;
    size_t m_index;
};

class Object {
public:
    // The value under `key`; nothing when the key is missing or null. A key given twice throws
    // DecodeError::repeated().
    std::optional<Value> find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key).has_value(); }
    // Every one of `keys` at once, in one pass over the members: `values[i]` becomes what find(keys[i])
    // gives. A member is compared first with the key after the last one matched, so members written
    // in the order of `keys` cost one comparison each, and an absent key costs nothing; a member of
    // no listed name is compared with each key and skipped unread, also when its name repeats. A
    // listed key given twice throws DecodeError::repeated(). At most 64 keys.
    void locate(const Key* keys, size_t count, std::optional<Value>* values) const;

    // A required key: missing, null or mistyped fails the whole record.
    template <class T>
    T required(std::string_view key) const
    {
        return requiredValue<T>(key, find(key));
    }
    // An optional key: missing or null gives nothing, a mistyped value still fails.
    template <class T>
    std::optional<T> optional(std::string_view key) const
    {
        return optionalValue<T>(key, find(key));
    }
    // The same for a value found under `key` by find() or locate().
    template <class T>
    static T requiredValue(std::string_view key, const std::optional<Value>& value)
    {
        if (!value)
            throw missing(key);
        try {
            return Codec<T>::read(*value);
        } catch (DecodeError& error) {
            error.enterKey(key);
            throw;
        }
    }
    template <class T>
    static std::optional<T> optionalValue(std::string_view key, const std::optional<Value>& value)
    {
        if (!value)
            return std::nullopt;
        try {
            return Codec<T>::read(*value);
        } catch (DecodeError& error) {
            error.enterKey(key);
            throw;
        }
    }

    size_t size() const;

    class Iterator {
    public:
        std::pair<std::string_view, Value> operator*() const;
        Iterator& operator++();
        bool operator!=(const Iterator& other) const { return m_index != other.m_index; }

    private:
        friend class Object;
        Iterator(const Parsed* document, size_t index)
            : m_document(document)
            , m_index(index)
        {
        }
        const Parsed* m_document;
        size_t m_index;
    };
    Iterator begin() const { return Iterator(m_document, m_index + 1); }
    Iterator end() const { return Iterator(m_document, m_end); }

private:
    friend class Value;
    friend class SharingTexts;
    Object(const Parsed* document, size_t index);

    static DecodeError missing(std::string_view key);

    const Parsed* m_document;
    size_t m_index;
    size_t m_end;    // where the members end
    bool* m_sharing; // whether the document's texts are shared as they are read (SharingTexts)
};

class Array {
public:
    size_t size() const;

    class Iterator {
    public:
        Value operator*() const { return Value(m_document, m_index); }
        Iterator& operator++();
        bool operator!=(const Iterator& other) const { return m_index != other.m_index; }

    private:
        friend class Array;
        Iterator(const Parsed* document, size_t index)
            : m_document(document)
            , m_index(index)
        {
        }
        const Parsed* m_document;
        size_t m_index;
    };
    Iterator begin() const { return Iterator(m_document, m_index + 1); }
    Iterator end() const { return Iterator(m_document, m_end); }

    // Every element read as T; a failing element fails the whole list and names its index.
    template <class T, class List>
    List readAll() const
    {
        List list;
        list.reserve(qsizetype(size()));
        size_t index = 0;
        for (const Value element : *this) {
            try {
                if constexpr (requires { Codec<T>::readAppended(element, list); }) {
                    Codec<T>::readAppended(element, list);
                } else {
                    list.emplace_back(Codec<T>::read(element));
                }
            } catch (DecodeError& error) {
                error.enterIndex(index);
                throw;
            }
            ++index;
        }
        return list;
    }

private:
    friend class Value;
    Array(const Parsed* document, size_t index);

    const Parsed* m_document;
    size_t m_index;
    size_t m_end;
};

// While one lives, the texts read from its object's document are shared with equal texts read before
// (one string for "confirmed" across thousands of bookings): for fields whose values repeat across the
// records of an answer. A shared text changed later detaches, as any QString.
class SharingTexts {
public:
    explicit SharingTexts(const Object& object)
        : m_sharing(object.m_sharing)
        , m_was(std::exchange(*m_sharing, true))
    {
    }
    ~SharingTexts() { *m_sharing = m_was; }
    SharingTexts(const SharingTexts&) = delete;
    SharingTexts& operator=(const SharingTexts&) = delete;

private:
    bool* m_sharing;
    bool m_was;
};

// A parsed JSON text. Values point into it, so it must outlive them. Each thread keeps one parser and
// its buffers for the documents it reads one after another; a document parsed while another of the
// same thread is still alive gets a parser of its own. The strings read from one document share a few
// large allocations: a list of records holds hundreds of thousands of short texts.
class Document {
public:
    // Throws DecodeError (Syntax) for text that is not JSON.
    static Document parse(QByteArrayView text);
    Document(Document&& other) noexcept;
    Document& operator=(Document&& other) noexcept;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    ~Document();

    Value root() const;

private:
    explicit Document(Parsed* parsed)
        : m_parsed(parsed)
    {
    }
    void release();
    Parsed* m_parsed;
};

// Reads a whole JSON text as T.
template <class T>
T decode(QByteArrayView text)
{
    const Document document = Document::parse(text);
    return Codec<T>::read(document.root());
}

} // namespace quorvane::json

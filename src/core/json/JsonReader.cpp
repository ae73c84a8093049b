#include "core/json/JsonReader.h"

#include "core/json/SimdjsonTape.h"

#include <cmath>

namespace quorvane::json {

// The parser, and the strings read from its current document.
struct Parsed {
    SimdjsonTape tape;
    // For the thread's parser: a document holds it. Otherwise the parser was made for one document.
    bool lent = false;
    bool own = false;
};

namespace {

using Type = SimdjsonTape::Type;

Type typeAt(const Parsed* document, size_t index) { return document->tape.type(index); }

std::optional<Value> valueUnlessNull(std::optional<Value> value)
{
    if (value && value->isNull())
        return std::nullopt;
    return value;
}

[[gnu::cold]] DecodeError mismatch(const char* expected)
{
    return DecodeError(DecodeError::Reason::Mismatch, std::string("expected ") + expected);
}

// The UTF-8 text of the string at `index`, read in place.
inline std::string_view stringAt(const Parsed* document, size_t index)
{
    if (typeAt(document, index) != Type::String)
        throw mismatch("a string");
    return document->tape.string(index);
}

// The largest text, in bytes, a thread's parser keeps room for between two documents.
constexpr size_t keptParserCapacity = 1 << 20;

} // namespace

DecodeError::DecodeError(Reason reason, std::string detail)
    : Error(QString())
    , m_reason(reason)
    , m_detail(std::move(detail))
{
    describe();
}

DecodeError DecodeError::repeated(std::string_view key)
{
    DecodeError error(Reason::Mismatch, "a member given once");
    error.enterKey(key);
    return error;
}

void DecodeError::enterKey(std::string_view key)
{
    if (m_path.empty() || m_path.front() == '[')
        m_path.insert(0, key);
    else
        m_path.insert(0, std::string(key) + ".");
    describe();
}

void DecodeError::enterIndex(size_t index)
{
    const bool key = !m_path.empty() && m_path.front() != '[';
    m_path.insert(0, "[" + std::to_string(index) + (key ? "]." : "]"));
    describe();
}

void DecodeError::describe()
{
    const QString where = QString::fromUtf8(m_path);
    switch (m_reason) {
    case Reason::Syntax:
        setDescription(QStringLiteral("The data couldn’t be read because it isn’t in the correct format."));
        return;
    case Reason::Missing:
        setDescription(QStringLiteral("The data couldn’t be read because “%1” is missing.").arg(where));
        return;
    case Reason::Mismatch:
        setDescription(
            where.isEmpty()
                ? QStringLiteral("The data couldn’t be read because it isn’t in the correct format.")
                : QStringLiteral("The data couldn’t be read because “%1” isn’t in the correct format.").arg(where));
        return;
    }
}

Value::Kind Value::kind() const
{
    switch (typeAt(m_document, m_index)) {
    case Type::True:
    case Type::False:
        return Kind::Boolean;
    case Type::Int64:
        return Kind::Integer;
    case Type::Uint64:
        return Kind::Unsigned;
    case Type::Double:
        return Kind::Double;
    case Type::String:
        return Kind::String;
    case Type::Array:
        return Kind::Array;
    case Type::Object:
        return Kind::Object;
    default:
        return Kind::Null;
    }
}

bool Value::isNumber() const
{
    const Kind is = kind();
    return is == Kind::Integer || is == Kind::Unsigned || is == Kind::Double;
}

Object Value::object() const
{
    if (typeAt(m_document, m_index) != Type::Object)
        throw mismatch("an object");
    return Object(m_document, m_index);
}

Array Value::array() const
{
    if (typeAt(m_document, m_index) != Type::Array)
        throw mismatch("an array");
    return Array(m_document, m_index);
}

std::string_view Value::utf8() const { return stringAt(m_document, m_index); }

QString Value::string() const { return m_document->tape.text(stringAt(m_document, m_index)); }

QString Value::asciiText(std::string_view ascii) const { return m_document->tape.ascii(ascii); }

QList<QString> Value::texts(QList<QString> list) const { return m_document->tape.texts(std::move(list)); }

bool Value::boolean() const
{
    switch (typeAt(m_document, m_index)) {
    case Type::True:
        return true;
    case Type::False:
        return false;
    default:
        throw mismatch("a boolean");
    }
}

qint64 Value::integer() const
{
    const SimdjsonTape& tape = m_document->tape;
    switch (tape.type(m_index)) {
    case Type::Int64:
        return tape.number<qint64>(m_index);
    case Type::Double: {
        const double value = tape.number<double>(m_index);
        // Whole values only, strictly inside [-2^63, 2^63).
        if (std::isfinite(value) && std::trunc(value) == value && value >= -9223372036854775808.0
            && value < 9223372036854775808.0)
            return qint64(value);
        throw mismatch("an integer");
    }
    default:
        throw mismatch("an integer");
    }
}

quint64 Value::unsignedInteger() const
{
    const SimdjsonTape& tape = m_document->tape;
    if (tape.type(m_index) != Type::Uint64)
        throw mismatch("an unsigned number");
    return tape.number<quint64>(m_index);
}

double Value::number() const
{
    const SimdjsonTape& tape = m_document->tape;
    switch (tape.type(m_index)) {
    case Type::Double:
        return tape.number<double>(m_index);
    case Type::Int64:
        return double(tape.number<qint64>(m_index));
    case Type::Uint64:
        return double(tape.number<quint64>(m_index));
    default:
        throw mismatch("a number");
    }
}

Object::Object(const Parsed* document, size_t index)
    : m_document(document)
    , m_index(index)
    , m_end(document->tape.end(index))
    , m_sharing(document->tape.sharingTexts())
{
}

size_t Object::size() const { return m_document->tape.count(m_index); }

std::optional<Value> Object::find(std::string_view key) const
{
    const SimdjsonTape& tape = m_document->tape;
    std::optional<Value> found;
    for (size_t member = m_index + 1; member < m_end; member = tape.after(member + 1)) {
        const std::string_view name = tape.string(member);
        if (name.size() != key.size() || !SimdjsonTape::sameBytes(name.data(), key.data(), key.size()))
            continue;
        if (found)
            throw DecodeError::repeated(key);
        found.emplace(Value(m_document, member + 1));
    }
    return valueUnlessNull(found);
}

void Object::locate(const Key* keys, size_t count, std::optional<Value>* values) const
{
    m_document->tape.locate(m_index, keys, count,
                            [&](size_t key, size_t at) { values[key].emplace(Value(m_document, at)); });
}

std::pair<std::string_view, Value> Object::Iterator::operator*() const
{
    return {m_document->tape.string(m_index), Value(m_document, m_index + 1)};
}

Object::Iterator& Object::Iterator::operator++()
{
    m_index = m_document->tape.after(m_index + 1);
    return *this;
}

DecodeError Object::missing(std::string_view key)
{
    DecodeError error(DecodeError::Reason::Missing);
    error.enterKey(key);
    return error;
}

Array::Array(const Parsed* document, size_t index)
    : m_document(document)
    , m_index(index)
    , m_end(document->tape.end(index))
{
}

size_t Array::size() const { return m_document->tape.count(m_index); }

Array::Iterator& Array::Iterator::operator++()
{
    m_index = m_document->tape.after(m_index);
    return *this;
}

Document Document::parse(QByteArrayView text)
{
    // An empty text is no JSON; its null data pointer must not reach the parser's copy.
    if (text.isEmpty())
        throw DecodeError(DecodeError::Reason::Syntax);
    // A parser keeps the room of the largest text it read. Each thread keeps one for the usual texts;
    // a large one (a shop's whole customer list) gets a parser of its own that goes with its document,
    // or every thread that ever read one would hold tens of megabytes for good.
    constexpr qsizetype keptRoom = qsizetype(64) << 10;
    thread_local Parsed threadParser;
    Parsed* parsed = &threadParser;
    if (threadParser.lent || text.size() > keptRoom) {
        parsed = new Parsed;
        parsed->own = true;
    }
    parsed->lent = true;
    Document document(parsed);
    if (!parsed->tape.parse(text.data(), size_t(text.size())))
        throw DecodeError(DecodeError::Reason::Syntax);
    return document;
}

Document::Document(Document&& other) noexcept
    : m_parsed(std::exchange(other.m_parsed, nullptr))
{
}

Document& Document::operator=(Document&& other) noexcept
{
    if (this != &other) {
        release();
        m_parsed = std::exchange(other.m_parsed, nullptr);
    }
    return *this;
}

Document::~Document() { release(); }

void Document::release()
{
    if (!m_parsed)
        return;
    // The records read keep their strings; the document lets go of them with the text they were read from.
    m_parsed->tape.releaseTexts();
    if (m_parsed->own) {
        delete m_parsed;
    } else {
        m_parsed->lent = false;
        // A thread's parser keeps room for the largest text it has read; on the pool's threads that
        // room, kept by each of them, would hold several copies of the largest answer for good.
        m_parsed->tape.releaseRoomOver(keptParserCapacity);
    }
    m_parsed = nullptr;
}

Value Document::root() const
{
    // The tape starts with the root marker; the document's value follows it.
    return Value(m_parsed, 1);
}

} // namespace quorvane::json

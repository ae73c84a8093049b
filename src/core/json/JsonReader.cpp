#include "core/json/JsonReader.h"

#include <simdjson.h>

#include <cmath>
#include <cstring>

namespace quorvane::json {

namespace {

using simdjson::internal::tape_ref;
using simdjson::internal::tape_type;

// Values, objects and arrays are positions on the parsed document's tape.
tape_ref at(const void* document, size_t index)
{
    return tape_ref(static_cast<const simdjson::dom::document*>(document), index);
}

tape_type typeAt(const void* document, size_t index)
{
    return at(document, index).tape_ref_type();
}

// The position right after the value that starts at `index`.
size_t after(const void* document, size_t index)
{
    return at(document, index).after_element();
}

bool keyIs(const void* document, size_t index, std::string_view key)
{
    const tape_ref tape = at(document, index);
    return tape.get_string_length() == key.size() && std::memcmp(tape.get_c_str(), key.data(), key.size()) == 0;
}

std::optional<Value> valueUnlessNull(std::optional<Value> value)
{
    if (value && value->isNull())
        return std::nullopt;
    return value;
}

DecodeError mismatch(const char* expected)
{
    return DecodeError(DecodeError::Reason::Mismatch, std::string("expected ") + expected);
}

} // namespace

DecodeError::DecodeError(Reason reason, std::string detail)
    : Error(QString())
    , m_reason(reason)
    , m_detail(std::move(detail))
{
    describe();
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
        setDescription(where.isEmpty()
                ? QStringLiteral("The data couldn’t be read because it isn’t in the correct format.")
                : QStringLiteral("The data couldn’t be read because “%1” isn’t in the correct format.").arg(where));
        return;
    }
}

Value::Kind Value::kind() const
{
    switch (typeAt(m_document, m_index)) {
    case tape_type::TRUE_VALUE:
    case tape_type::FALSE_VALUE:
        return Kind::Boolean;
    case tape_type::INT64:
        return Kind::Integer;
    case tape_type::UINT64:
        return Kind::Unsigned;
    case tape_type::DOUBLE:
        return Kind::Double;
    case tape_type::STRING:
        return Kind::String;
    case tape_type::START_ARRAY:
        return Kind::Array;
    case tape_type::START_OBJECT:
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
    if (typeAt(m_document, m_index) != tape_type::START_OBJECT)
        throw mismatch("an object");
    return Object(m_document, m_index);
}

Array Value::array() const
{
    if (typeAt(m_document, m_index) != tape_type::START_ARRAY)
        throw mismatch("an array");
    return Array(m_document, m_index);
}

std::string_view Value::utf8() const
{
    const tape_ref tape = at(m_document, m_index);
    if (tape.tape_ref_type() != tape_type::STRING)
        throw mismatch("a string");
    return tape.get_string_view();
}

QString Value::string() const
{
    // Straight from the parser's buffer into the string's own.
    const std::string_view text = utf8();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

bool Value::boolean() const
{
    switch (typeAt(m_document, m_index)) {
    case tape_type::TRUE_VALUE:
        return true;
    case tape_type::FALSE_VALUE:
        return false;
    default:
        throw mismatch("a boolean");
    }
}

qint64 Value::integer() const
{
    const tape_ref tape = at(m_document, m_index);
    switch (tape.tape_ref_type()) {
    case tape_type::INT64:
        return tape.next_tape_value<int64_t>();
    case tape_type::DOUBLE: {
        const double value = tape.next_tape_value<double>();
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

double Value::number() const
{
    const tape_ref tape = at(m_document, m_index);
    switch (tape.tape_ref_type()) {
    case tape_type::DOUBLE:
        return tape.next_tape_value<double>();
    case tape_type::INT64:
        return double(tape.next_tape_value<int64_t>());
    case tape_type::UINT64:
        return double(tape.next_tape_value<uint64_t>());
    default:
        throw mismatch("a number");
    }
}

Object::Object(const void* document, size_t index)
    : m_document(document)
    , m_index(index)
    , m_end(at(document, index).matching_brace_index() - 1)
    , m_next(index + 1)
{
}

size_t Object::size() const
{
    return at(m_document, m_index).scope_count();
}

std::optional<Value> Object::find(std::string_view key) const
{
    for (size_t member = m_index + 1; member < m_end; member = after(m_document, member + 1)) {
        if (keyIs(m_document, member, key))
            return valueUnlessNull(Value(m_document, member + 1));
    }
    return std::nullopt;
}

std::optional<Value> Object::findNext(std::string_view key) const
{
    // Every member before m_next was found here under another key, so a match at m_next is the first
    // member of that name, as find() would give.
    if (m_next < m_end && keyIs(m_document, m_next, key)) {
        const size_t value = m_next + 1;
        m_next = after(m_document, value);
        return valueUnlessNull(Value(m_document, value));
    }
    return find(key);
}

std::pair<std::string_view, Value> Object::Iterator::operator*() const
{
    return {at(m_document, m_index).get_string_view(), Value(m_document, m_index + 1)};
}

Object::Iterator& Object::Iterator::operator++()
{
    m_index = after(m_document, m_index + 1);
    return *this;
}

DecodeError Object::missing(std::string_view key)
{
    DecodeError error(DecodeError::Reason::Missing);
    error.enterKey(key);
    return error;
}

Array::Array(const void* document, size_t index)
    : m_document(document)
    , m_index(index)
    , m_end(at(document, index).matching_brace_index() - 1)
{
}

size_t Array::size() const
{
    return at(m_document, m_index).scope_count();
}

Array::Iterator& Array::Iterator::operator++()
{
    m_index = after(m_document, m_index);
    return *this;
}

struct Document::Parser {
    simdjson::dom::parser dom;
    // For the thread's parser: a document holds it. Otherwise the parser was made for one document.
    bool lent = false;
    bool own = false;
};

Document::Parser* Document::acquire()
{
    thread_local Parser threadParser;
    if (!threadParser.lent) {
        threadParser.lent = true;
        return &threadParser;
    }
    auto* parser = new Parser;
    parser->own = true;
    return parser;
}

Document Document::parse(QByteArrayView text)
{
    // An empty text is no JSON; its null data pointer must not reach the parser's copy.
    if (text.isEmpty())
        throw DecodeError(DecodeError::Reason::Syntax);
    Document document(acquire());
    if (document.m_parser->dom.parse(text.data(), size_t(text.size())).error() != simdjson::SUCCESS)
        throw DecodeError(DecodeError::Reason::Syntax);
    return document;
}

Document::Document(Document&& other) noexcept
    : m_parser(std::exchange(other.m_parser, nullptr))
{
}

Document& Document::operator=(Document&& other) noexcept
{
    if (this != &other) {
        release();
        m_parser = std::exchange(other.m_parser, nullptr);
    }
    return *this;
}

Document::~Document()
{
    release();
}

void Document::release()
{
    if (!m_parser)
        return;
    if (m_parser->own)
        delete m_parser;
    else
        m_parser->lent = false;
    m_parser = nullptr;
}

Value Document::root() const
{
    // The tape starts with the root marker; the document's value follows it.
    return Value(&m_parser->dom.doc, 1);
}

} // namespace quorvane::json

#include "core/json/JsonReader.h"

#include <cmath>

namespace quorvane::json {

namespace {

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

Object Value::object() const
{
    simdjson::dom::object object;
    if (m_element.get_object().get(object) != simdjson::SUCCESS)
        throw mismatch("an object");
    return Object(object);
}

Array Value::array() const
{
    simdjson::dom::array array;
    if (m_element.get_array().get(array) != simdjson::SUCCESS)
        throw mismatch("an array");
    return Array(array);
}

std::string_view Value::utf8() const
{
    std::string_view text;
    if (m_element.get_string().get(text) != simdjson::SUCCESS)
        throw mismatch("a string");
    return text;
}

QString Value::string() const
{
    const std::string_view text = utf8();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

bool Value::boolean() const
{
    bool flag;
    if (m_element.get_bool().get(flag) != simdjson::SUCCESS)
        throw mismatch("a boolean");
    return flag;
}

qint64 Value::integer() const
{
    switch (m_element.type()) {
    case simdjson::dom::element_type::INT64:
        return m_element.get_int64().value_unsafe();
    case simdjson::dom::element_type::DOUBLE: {
        const double value = m_element.get_double().value_unsafe();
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
    double value;
    if (m_element.get_double().get(value) != simdjson::SUCCESS)
        throw mismatch("a number");
    return value;
}

std::optional<Value> Object::find(std::string_view key) const
{
    simdjson::dom::element element;
    if (m_object.at_key(key).get(element) != simdjson::SUCCESS || element.is_null())
        return std::nullopt;
    return Value(element);
}

DecodeError Object::missing(std::string_view key)
{
    DecodeError error(DecodeError::Reason::Missing);
    error.enterKey(key);
    return error;
}

Document Document::parse(QByteArrayView text)
{
    // An empty text is no JSON; its null data pointer must not reach the parser's copy.
    if (text.isEmpty())
        throw DecodeError(DecodeError::Reason::Syntax);
    Document document;
    document.m_parser = std::make_unique<simdjson::dom::parser>();
    if (document.m_parser->parse(text.data(), size_t(text.size())).get(document.m_root) != simdjson::SUCCESS)
        throw DecodeError(DecodeError::Reason::Syntax);
    return document;
}

} // namespace quorvane::json

#include "account/Loose.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace quorvane {

namespace {

// 2^63: the first double beyond the signed 64-bit range; -2^63 is the last one inside it.
constexpr double twoTo63 = 9223372036854775808.0;

bool inInt64Range(double value) { return value >= -twoTo63 && value < twoTo63; }

std::optional<qint64> wholeDecimal(std::string_view text)
{
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    // from_chars takes "-" but not "+"; the range is checked by the conversion itself.
    const std::string_view signedDigits = text.front() == '+' ? text.substr(1) : text;
    qint64 value = 0;
    const auto [end, error] = std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    if (error != std::errc() || end != signedDigits.data() + signedDigits.size())
        return std::nullopt;
    return value;
}

// A sign and at most 18 digits, which cannot overflow, read straight from the text: the common reading,
// which then needs neither a narrowed copy nor a conversion call.
std::optional<qint64> shortDecimal(QStringView text)
{
    const bool negative = text.front() == u'-';
    const QStringView digits = negative || text.front() == u'+' ? text.sliced(1) : text;
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}

std::optional<double> wholeFloat(std::string_view text)
{
    // A leading "+" is a sign like "-"; from_chars accepts only the latter.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-' || text.front() == '+')
            return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                              std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

QString shortestDouble(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// The decimal text of a whole number, as QString::number writes it, stored with the document's texts:
// a list of records holds thousands of readings, and a string of its own each costs an allocation.
QString wholeText(const json::Value& value, qint64 number)
{
    std::array<char, 24> digits;
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    return value.asciiText(std::string_view(digits.data(), size_t(result.ptr - digits.data())));
}

} // namespace

std::optional<qint64> Loose::integer() const
{
    if (!text || text->isEmpty())
        return std::nullopt;
    if (const auto whole = shortDecimal(*text))
        return whole;
    // Readings are short ASCII texts, read from the stack: a UTF-8 copy would cost an allocation each.
    std::array<char, 32> ascii{};
    QByteArray utf8;
    std::string_view view;
    if (text->size() <= qsizetype(ascii.size())
        && std::all_of(text->cbegin(), text->cend(), [](QChar c) { return c.unicode() < 0x80; })) {
        std::transform(text->cbegin(), text->cend(), ascii.begin(), [](QChar c) { return char(c.unicode()); });
        view = std::string_view(ascii.data(), size_t(text->size()));
    } else {
        utf8 = text->toUtf8();
        view = std::string_view(utf8.constData(), size_t(utf8.size()));
    }
    if (const auto whole = wholeDecimal(view))
        return whole;
    const auto number = wholeFloat(view);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    const double truncated = std::trunc(*number);
    if (!inInt64Range(truncated))
        return std::nullopt;
    return qint64(truncated);
}

Loose Loose::read(const json::Value& value)
{
    switch (value.kind()) {
    case json::Value::Kind::Null:
    case json::Value::Kind::Array:
    case json::Value::Kind::Object:
        return Loose();
    case json::Value::Kind::Integer:
        return Loose(wholeText(value, value.integer()));
    case json::Value::Kind::Unsigned:
        // Only values above the signed range arrive as unsigned; they are written as doubles.
        return Loose(shortestDouble(value.number()));
    case json::Value::Kind::Double: {
        const double number = value.number();
        if (std::trunc(number) == number && inInt64Range(number))
            return Loose(wholeText(value, qint64(number)));
        return Loose(shortestDouble(number));
    }
    case json::Value::Kind::Boolean:
        return Loose(value.boolean() ? QStringLiteral("true") : QStringLiteral("false"));
    case json::Value::Kind::String:
        return Loose(value.string());
    }
    return Loose();
}

void Loose::write(json::Writer& writer) const
{
    if (text)
        writer.writeString(*text);
    else
        writer.writeNull();
}

} // namespace quorvane

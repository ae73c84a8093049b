/*
 * Builds JSON text in one growing byte buffer, where m_used marks the end of the text and the
 * bytes after it are spare room. A stack with one frame for each open object or array decides
 * where commas go. Values in an array place their own separator, while in an object key() places
 * it, so key() must come before each member's value. With sorted keys, each member is cut back out
 * of the buffer and kept in its frame until endObject() writes them all in order. take() hands the
 * text over and resets the writer.
 */
#include "core/json/JsonWriter.h"

#include "core/Error.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace quorvane::json {

namespace {

// Bytes that a JSON string cannot hold as they are, "/" included: written escaped.
constexpr auto escapedBytes = [] {
    // Indexed by unsigned byte value. Bytes from 0x80 up stay false, so UTF-8 sequences pass
    // through whole.
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[size_t(c)] = true;
    table['"'] = table['\\'] = table['/'] = true;
    return table;
}();

// The most bytes one UTF-16 unit or one UTF-8 byte becomes: "\u00XX".
constexpr qsizetype widestEscape = 6;

char* writeEscape(char* out, unsigned char c)
{
    static constexpr char hex[] = "0123456789abcdef";
    *out++ = '\\';
    switch (c) {
    case '"':
        *out++ = '"';
        break;
    case '\\':
        *out++ = '\\';
        break;
    case '/':
        *out++ = '/';
        break;
    case '\b':
        *out++ = 'b';
        break;
    case '\f':
        *out++ = 'f';
        break;
    case '\n':
        *out++ = 'n';
        break;
    case '\r':
        *out++ = 'r';
        break;
    case '\t':
        *out++ = 't';
        break;
    default:
        *out++ = 'u';
        *out++ = '0';
        *out++ = '0';
        *out++ = hex[c >> 4];
        *out++ = hex[c & 0xF];
    }
    return out;
}

} // namespace

Writer::Writer()
    : Writer(Options{})
{
}

Writer::Writer(Options options)
    : m_options(options)
{
}

// Makes room for `most` more bytes and returns the write position without advancing m_used. The
// pointer holds only until the next call, which may move the buffer.
char* Writer::grow(qsizetype most)
{
    if (m_used + most > m_out.size()) {
        // Doubling keeps repeated small writes cheap. The first put() asks for 1 byte and gets
        // 1024; with 1020 used, a request for 62 gives 2048.
        m_out.resize(std::max({m_out.size() * 2, m_used + most, qsizetype(1024)}));
        m_buffer = m_out.data();
    }
    return m_buffer + m_used;
}

// Ends the text at `end` after a caller of grow() used less than it reserved; the buffer keeps its
// size.
void Writer::shrinkTo(const char* end) { m_used = end - m_buffer; }

void Writer::put(char c)
{
    *grow(1) = c;
    ++m_used;
}

// `text` must not point into m_out, since grow() may reallocate it before the copy.
void Writer::put(const char* text, qsizetype size)
{
    std::memcpy(grow(size), text, size_t(size));
    m_used += size;
}

// Runs before each value, while the top frame is still the one that encloses it. At the top level
// there is nothing to separate.
void Writer::beforeValue()
{
    if (m_stack.empty())
        return;
    Frame& frame = m_stack.back();
    if (frame.object)
        return; // the key already placed the separator
    if (!frame.first)
        put(',');
    frame.first = false;
}

void Writer::key(std::string_view name)
{
    Frame& frame = m_stack.back();
    // The name is held back and only the value goes into the buffer, starting at valueStart. The
    // next key() or endObject() collects it.
    if (m_options.sortedKeys) {
        finishPendingMember(frame);
        frame.pendingKey = QByteArray(name.data(), qsizetype(name.size()));
        frame.valueStart = m_used;
        return;
    }
    if (!frame.first)
        put(',');
    frame.first = false;
    appendEscaped(name);
    put(':');
}

void Writer::finishPendingMember(Frame& frame)
{
    // A null key means that no member is waiting, as before the first key of an object.
    if (frame.pendingKey.isNull())
        return;
    frame.members.emplace_back(frame.pendingKey, QByteArray(m_buffer + frame.valueStart, m_used - frame.valueStart));
    // Drops the value's bytes after copying them. For {"b":1,"a":2}, "1" is written at offset 1,
    // moved to the members, and m_used returns to 1 before "2" is written there.
    m_used = frame.valueStart;
    frame.pendingKey = QByteArray();
}

void Writer::beginObject()
{
    // Must come before the push, or the separator would be judged by the new frame instead of the
    // enclosing one.
    beforeValue();
    put('{');
    m_stack.emplace_back().object = true;
}

void Writer::endObject()
{
    // Moved out first, because popping destroys the stack's frame while its members are still
    // needed.
    Frame frame = std::move(m_stack.back());
    m_stack.pop_back();
    if (m_options.sortedKeys) {
        finishPendingMember(frame);
        // Names compare as UTF-8 bytes, so "Z" comes before "a"; equal names keep the order they
        // were written in.
        std::stable_sort(frame.members.begin(), frame.members.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        bool first = true;
        for (const auto& [name, text] : frame.members) {
            if (!first)
                put(',');
            first = false;
            appendEscaped(std::string_view(name.constData(), size_t(name.size())));
            put(':');
            put(text.constData(), text.size());
        }
    }
    put('}');
}

void Writer::beginArray()
{
    beforeValue();
    put('[');
    m_stack.emplace_back();
}

void Writer::endArray()
{
    m_stack.pop_back();
    put(']');
}

void Writer::writeNull()
{
    beforeValue();
    put("null", 4);
}

void Writer::writeBool(bool value)
{
    beforeValue();
    if (value)
        put("true", 4);
    else
        put("false", 5);
}

void Writer::writeInteger(qint64 value)
{
    beforeValue();
    // The longest value, -9223372036854775808, takes 20 characters. to_chars() adds no terminating
    // zero, so the length comes from result.ptr.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    put(buffer, result.ptr - buffer);
}

void Writer::writeDouble(double value)
{
    // JSON has no form for infinity or NaN. Throwing before beforeValue() leaves the array's
    // separator state unchanged.
    if (!std::isfinite(value))
        throw EncodeError(QStringLiteral("Unable to encode the value: a number is not finite."));
    beforeValue();
    // Shortest text that reads back as the same double.
    char buffer[32];
    // A whole double has no fraction in the text: 1.0 becomes "1", which Value::number() still
    // reads as a double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    put(buffer, result.ptr - buffer);
}

void Writer::writeString(QStringView value)
{
    beforeValue();
    // Straight from UTF-16 into the text: ASCII as it is unless escaped, other characters as UTF-8;
    // an unpaired surrogate becomes "?", as QString::toUtf8() has always made it.
    char* out = grow(value.size() * widestEscape + 2);
    *out++ = '"';
    const char16_t* at = value.utf16();
    const char16_t* const end = at + value.size();
    while (at < end) {
        const char16_t c = *at++;
        if (c < 0x80) {
            if (escapedBytes[c])
                out = writeEscape(out, static_cast<unsigned char>(c));
            else
                *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && at < end && QChar::isLowSurrogate(*at)) {
                // Takes the second unit of the pair as well, so two units become four bytes: D83D
                // DE00 is U+1F600, written as F0 9F 98 80.
                const char32_t code = QChar::surrogateToUcs4(c, *at++);
                *out++ = char(0xF0 | (code >> 18));
                *out++ = char(0x80 | ((code >> 12) & 0x3F));
                *out++ = char(0x80 | ((code >> 6) & 0x3F));
                *out++ = char(0x80 | (code & 0x3F));
            } else {
                *out++ = '?';
            }
        } else {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        }
    }
    *out++ = '"';
    shrinkTo(out);
}

void Writer::writeUtf8(std::string_view value)
{
    beforeValue();
    appendEscaped(value);
}

void Writer::appendEscaped(std::string_view utf8)
{
    // Reserved once for the worst case, so `out` stays valid through the loop: 3 bytes reserve 3 *
    // 6 + 2 = 20, the 2 being the quotes.
    char* out = grow(qsizetype(utf8.size()) * widestEscape + 2);
    *out++ = '"';
    const char* at = utf8.data();
    const char* const end = at + utf8.size();
    while (at < end) {
        // The bytes up to the next one to escape go in as one run.
        const char* run = at;
        while (at < end && !escapedBytes[static_cast<unsigned char>(*at)])
            ++at;
        std::memcpy(out, run, size_t(at - run));
        out += at - run;
        if (at < end)
            out = writeEscape(out, static_cast<unsigned char>(*at++));
    }
    *out++ = '"';
    shrinkTo(out);
}

QByteArray Writer::take()
{
    m_stack.clear();
    // Cuts off the spare room, which would otherwise be returned as part of the text.
    m_out.truncate(m_used);
    m_used = 0;
    // The old pointer belongs to the array being returned. With m_out empty, the next write makes
    // grow() set a new one.
    m_buffer = nullptr;
    return std::exchange(m_out, QByteArray());
}

} // namespace quorvane::json

#include "core/json/JsonWriter.h"

#include "core/Error.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quorvane::json {

Writer::Writer()
    : Writer(Options{})
{
}

Writer::Writer(Options options)
    : m_options(options)
{
}

void Writer::beforeValue()
{
    if (m_stack.empty())
        return;
    Frame& frame = m_stack.back();
    if (frame.object)
        return; // the key already placed the separator
    if (!frame.first)
        m_out.append(',');
    frame.first = false;
}

void Writer::key(std::string_view name)
{
    Frame& frame = m_stack.back();
    if (m_options.sortedKeys) {
        finishPendingMember(frame);
        frame.pendingKey = QByteArray(name.data(), qsizetype(name.size()));
        frame.valueStart = m_out.size();
        return;
    }
    if (!frame.first)
        m_out.append(',');
    frame.first = false;
    appendEscaped(name);
    m_out.append(':');
}

void Writer::finishPendingMember(Frame& frame)
{
    if (frame.pendingKey.isNull())
        return;
    frame.members.emplace_back(frame.pendingKey, m_out.sliced(frame.valueStart));
    m_out.truncate(frame.valueStart);
    frame.pendingKey = QByteArray();
}

void Writer::beginObject()
{
    beforeValue();
    m_out.append('{');
    m_stack.emplace_back().object = true;
}

void Writer::endObject()
{
    Frame frame = std::move(m_stack.back());
    m_stack.pop_back();
    if (m_options.sortedKeys) {
        finishPendingMember(frame);
        std::stable_sort(frame.members.begin(), frame.members.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        bool first = true;
        for (const auto& [name, text] : frame.members) {
            if (!first)
                m_out.append(',');
            first = false;
            appendEscaped(std::string_view(name.constData(), size_t(name.size())));
            m_out.append(':');
            m_out.append(text);
        }
    }
    m_out.append('}');
}

void Writer::beginArray()
{
    beforeValue();
    m_out.append('[');
    m_stack.emplace_back();
}

void Writer::endArray()
{
    m_stack.pop_back();
    m_out.append(']');
}

void Writer::writeNull()
{
    beforeValue();
    m_out.append("null");
}

void Writer::writeBool(bool value)
{
    beforeValue();
    m_out.append(value ? "true" : "false");
}

void Writer::writeInteger(qint64 value)
{
    beforeValue();
    m_out.append(QByteArray::number(value));
}

void Writer::writeDouble(double value)
{
    if (!std::isfinite(value))
        throw EncodeError(QStringLiteral("Unable to encode the value: a number is not finite."));
    beforeValue();
    // Shortest text that reads back as the same double.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, result.ptr - buffer);
}

void Writer::writeString(QStringView value)
{
    const QByteArray utf8 = value.toUtf8();
    writeUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
}

void Writer::writeUtf8(std::string_view value)
{
    beforeValue();
    appendEscaped(value);
}

void Writer::appendEscaped(std::string_view utf8)
{
    static constexpr char hex[] = "0123456789abcdef";
    m_out.append('"');
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': m_out.append("\\\""); break;
        case '\\': m_out.append("\\\\"); break;
        case '/': m_out.append("\\/"); break;
        case '\b': m_out.append("\\b"); break;
        case '\f': m_out.append("\\f"); break;
        case '\n': m_out.append("\\n"); break;
        case '\r': m_out.append("\\r"); break;
        case '\t': m_out.append("\\t"); break;
        default:
            if (c < 0x20) {
                const char escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
                m_out.append(escape, sizeof escape);
            } else {
                m_out.append(ch);
            }
        }
    }
    m_out.append('"');
}

QByteArray Writer::take()
{
    m_stack.clear();
    return std::exchange(m_out, QByteArray());
}

} // namespace quorvane::json

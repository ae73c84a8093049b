#pragma once

#include "core/InlineOptional.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvane::json {

template <class T, class Enable>
struct Codec;

// Compact JSON text. Absent optionals are left out, "/" is written "\/", integers stay exact and a
// non-finite double fails with EncodeError. With sortedKeys every object's keys come out in ascending
// byte order, nested objects included, so one value always gives one text.
class Writer {
public:
    struct Options {
        bool sortedKeys = false;
    };

    Writer();
    explicit Writer(Options options);
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view key);

    void writeNull();
    void writeBool(bool value);
    void writeInteger(qint64 value);
    void writeDouble(double value);
    void writeString(QStringView value);
    void writeUtf8(std::string_view value);

    template <class T>
    void write(const T& value)
    {
        Codec<T, void>::write(*this, value);
    }
    template <class T>
    void field(std::string_view name, const T& value)
    {
        key(name);
        write(value);
    }
    template <AnyOptional T>
    void field(std::string_view name, const T& value)
    {
        if (value)
            field(name, *value);
    }

    // The finished text; the writer is empty afterwards.
    QByteArray take();

private:
    struct Frame {
        bool object = false;
        bool first = true;
        // Sorted mode only: the finished members and the one being written.
        std::vector<std::pair<QByteArray, QByteArray>> members;
        QByteArray pendingKey;
        qsizetype valueStart = 0;
    };
    void beforeValue();
    // The text is written into m_out ahead of its size: room for `most` more bytes at the end, then
    // the end moved to what was written.
    char* grow(qsizetype most);
    void shrinkTo(const char* end);
    void put(char c);
    void put(const char* text, qsizetype size);
    void appendEscaped(std::string_view utf8);
    void finishPendingMember(Frame& frame);

    Options m_options;
    QByteArray m_out;
    char* m_buffer = nullptr; // m_out's bytes
    qsizetype m_used = 0;     // how many of them are the text
    std::vector<Frame> m_stack;
};

// The whole value as JSON text.
template <class T>
QByteArray encode(const T& value, Writer::Options options = {})
{
    Writer writer(options);
    writer.write(value);
    return writer.take();
}

} // namespace quorvane::json

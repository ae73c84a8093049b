#pragma once

#include "core/json/JsonReader.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Private to the reader. Everything here reads simdjson's parsed document through its internal layout
// (the tape of 64-bit words, the string buffer and its padding), which is no part of simdjson's
// interface, and carves texts by counting Qt's array references by hand. It was written against the
// simdjson of Debian 12, 3.0.1: SimdjsonTape.cpp checks that version and every constant below against
// simdjson's own, and refuses to build with another.
namespace quorvane::json {

// The texts of one document carved out of shared blocks: one allocation serves a few hundred strings,
// where a QString of its own each made allocation the largest cost of a decode. Every string holds a
// reference on its block, so the block lives as long as any of its strings; a string changed later
// detaches, or grows in place once it is the block's last holder, as any QString. The document keeps its
// blocks until it is released and takes their strings' references ahead, a block's worth at a time: an
// atomic add per string cost as much as carving its text.
//
// The texts of fields that repeat across the records of one answer (statuses, sources, services, days)
// are shared: while sharing, a text met again while it is still in the table of recent texts is the
// string made the first time. The table has one place per hash and a size fixed by the document's
// length, so a document of distinct texts costs a hash a text and no memory beyond the table.
class TextBlocks {
public:
    TextBlocks() = default;
    TextBlocks(const TextBlocks&) = delete;
    TextBlocks& operator=(const TextBlocks&) = delete;
    ~TextBlocks() { release(); }

    // Sizes the table of recent texts for a document of `bytes`, whose texts stay in the parser's string
    // buffer until release(); it is made when the first text is shared.
    void expect(size_t bytes) { m_expected = bytes; }

    // A text of the parser's string buffer; while sharing, an equal one read before when the table still
    // holds it. The common case (a short ASCII text) stays inline; the rest is set apart so that it costs
    // the common case no registers.
    QString text(std::string_view utf8)
    {
        if (utf8.empty() || !fits(utf8.size())) [[unlikely]]
            return unkept(utf8);
        if (m_sharing)
            return shared(utf8);
        if (!widenAscii(utf8.data(), utf8.size(), room(qsizetype(utf8.size())))) [[unlikely]]
            return decoded(utf8);
        return close(qsizetype(utf8.size()));
    }
    // Whether text() shares: set while reading a field whose values repeat, and cleared by release().
    bool* sharing() { return &m_sharing; }

    // An ASCII text from anywhere: read a byte at a time, as nothing may be read past it.
    QString ascii(std::string_view text)
    {
        if (text.empty() || !fits(text.size()))
            return QString::fromLatin1(text.data(), qsizetype(text.size()));
        char16_t* const out = room(qsizetype(text.size()));
        std::transform(text.begin(), text.end(), out, [](char c) { return char16_t(quint8(c)); });
        return close(qsizetype(text.size()));
    }

    // A list of texts read while sharing: an equal list read before when the table of recent lists still
    // holds it (a customer's service tags, one of a few hundred sets across thousands of customers).
    // Shared texts are one string each, so lists compare by their texts' addresses; equal lists whose
    // texts were made apart are kept apart, which costs memory, not correctness.
    QList<QString> list(QList<QString> texts) { return m_sharing ? sharedList(std::move(texts)) : texts; }

    // The strings handed out keep their blocks; the document's own references go.
    void release();

    // Widens `size` ASCII bytes at `text` into `out`; false, with `out` partly written, when one is not
    // ASCII. Sixteen bytes a step, so it reads up to 15 bytes past the text (the parser's string buffer
    // ends in padding) and writes up to 15 characters past it (a block keeps room for them).
    static bool widenAscii(const char* text, size_t size, char16_t* out)
    {
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        for (size_t at = 0; at < size; at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
            int high = _mm_movemask_epi8(bytes);
            if (size - at < 16)
                high &= (1 << (size - at)) - 1;
            if (high)
                return false;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at + 8), _mm_unpackhi_epi8(bytes, zero));
        }
        return true;
#else
        for (size_t at = 0; at < size; ++at) {
            if (quint8(text[at]) >= 0x80)
                return false;
            out[at] = char16_t(quint8(text[at]));
        }
        return true;
#endif
    }

    static constexpr qsizetype blockSize = 8192; // characters
    static constexpr qsizetype maxCarved = 128;  // UTF-8 bytes a carved text stays below
    static constexpr qsizetype overrun = 15;     // characters widenAscii() may write past a text

private:
    using Block = QTypedArrayData<char16_t>;

    // A block of the document: the references taken on it ahead, and how many of them its carved and its
    // shared strings hold. Carved strings take two characters at least, so they hold half the block's
    // references at most; shared ones may hold the rest, and take more when they run out.
    struct Held {
        Block* block;
        qsizetype taken;
        qsizetype carved; // kept in m_carved while the block is being filled
        qsizetype shared;
    };

    // A text carved for this document: its bytes in the parser's string buffer and its string in a block.
    struct Recent {
        // Its first and last eight bytes, compared first: the bytes of another text are far away in
        // memory, and a text of up to sixteen bytes needs no more.
        quint64 head = 0;
        quint64 tail = 0;
        const char* utf8 = nullptr;
        char16_t* text = nullptr;
        quint32 bytes = 0;
        quint32 size = 0;
        size_t held = 0; // its block's place in m_held
    };

    // Whether a text of `size` UTF-8 bytes fits a block: the UTF-16 text is never longer than the UTF-8 one.
    static bool fits(size_t size) { return qsizetype(size) < maxCarved; }

    // Room for `size` characters, a QString's terminating null and the widening's overrun.
    char16_t* room(qsizetype size)
    {
        if (m_left <= size + overrun) [[unlikely]]
            newBlock();
        return m_next;
    }

    // The text of `size` characters just written at the block's free end, as one more of its strings.
    QString close(qsizetype size)
    {
        m_next[size] = u'\0';
        char16_t* const text = m_next;
        m_next += size + 1;
        m_left -= size + 1;
        ++m_carved;
        return QString(QString::DataPointer(m_block, text, size));
    }

    // One more shared string of `held`'s block.
    Block* share(Held& held)
    {
        if (held.shared == held.taken - blockSize / 2) [[unlikely]]
            takeMore(held);
        ++held.shared;
        return held.block;
    }

    inline QString shared(std::string_view utf8);
    QList<QString> sharedList(QList<QString> texts);
    void makeRecent();
    void newBlock();
    void takeMore(Held& held);
    QString decoded(std::string_view utf8);
    static QString unkept(std::string_view utf8);

    std::vector<Held> m_held;                        // the last one is being filled
    Block* m_block = nullptr;                        // the block being filled
    qsizetype m_carved = 0;                          // strings carved from it
    std::unique_ptr<Recent[]> m_recent;              // the table of recent texts
    std::unique_ptr<QList<QString>[]> m_recentLists; // the table of recent lists, made on first use
    size_t m_recentMask = 0;                         // its size less one, a power of two
    size_t m_expected = 0;                           // the document's length
    char16_t* m_next = nullptr;
    qsizetype m_left = 0;
    bool m_sharing = false;
};

// A parser and the document it holds, read in place on its tape: one word per value (a number takes a
// second word for its value), an array or object between an opening and a closing word, a member as its
// key's word followed by its value's. Positions are indices of words; the document's value is at 1.
class SimdjsonTape {
public:
    // A word's kind: its top byte, the character simdjson marks it with.
    enum class Type : quint8 {
        Null = 'n',
        True = 't',
        False = 'f',
        Int64 = 'l',
        Uint64 = 'u',
        Double = 'd',
        String = '"',
        Array = '[',
        Object = '{',
    };

    SimdjsonTape();
    ~SimdjsonTape();
    SimdjsonTape(const SimdjsonTape&) = delete;
    SimdjsonTape& operator=(const SimdjsonTape&) = delete;

    // Parses `size` bytes at `data` (at least one); false when they are not JSON. What the previous
    // document held goes, but for the texts already handed out.
    bool parse(const char* data, size_t size);
    // Lets go of the parser's buffers when they have room for a text longer than `bytes`; the next
    // parse makes them anew.
    void releaseRoomOver(size_t bytes);

    Type type(size_t at) const { return static_cast<Type>(m_tape[at] >> 56); }

    // The position right after the value at `at`: an array or object ends just before where its opening
    // word points; a number takes a word of its own.
    size_t after(size_t at) const
    {
        const std::uint64_t word = m_tape[at];
        switch (static_cast<Type>(word >> 56)) {
        case Type::Array:
        case Type::Object:
            return size_t(quint32(word));
        case Type::Int64:
        case Type::Uint64:
        case Type::Double:
            return at + 2;
        default:
            return at + 1;
        }
    }

    // Of the array or object at `at`: the position of its closing word, and how many elements or
    // members it has (simdjson counts up to 0xFFFFFF; beyond, the count stays there).
    size_t end(size_t at) const { return size_t(quint32(m_tape[at])) - 1; }
    size_t count(size_t at) const { return size_t((m_tape[at] >> 32) & countMask); }

    // The UTF-8 bytes of the string, or member key, at `at`.
    std::string_view string(size_t at) const
    {
        const char* const text = reinterpret_cast<const char*>(m_strings + (m_tape[at] & valueMask));
        quint32 size;
        std::memcpy(&size, text, sizeof size);
        return {text + sizeof size, size};
    }

    // The number at `at`, of the type its word names.
    template <class Number>
    Number number(size_t at) const
    {
        static_assert(sizeof(Number) == sizeof(quint64));
        Number value;
        std::memcpy(&value, m_tape + at + 1, sizeof value);
        return value;
    }

    // Calls found(index, position) with the position of the value under each of `keys` of the object at
    // `at`, in one pass over its members (Object::locate() says how); a null value is not found. Throws
    // DecodeError::repeated().
    template <class Found>
    void locate(size_t at, const Key* keys, size_t count, Found found) const
    {
        quint64 seen = 0;
        size_t expected = 0;
        for (size_t member = at + 1, close = end(at); member < close;) {
            const size_t value = member + 1;
            // The name's words, read past a short name: the string buffer ends in padding.
            const std::string_view name = string(member);
            const size_t size = name.size();
            const quint64 head = wordAt(name.data()) & (size >= 8 ? ~quint64(0) : (quint64(1) << (8 * size)) - 1);
            for (size_t tried = 0; tried < count; ++tried) {
                const size_t index = expected + tried < count ? expected + tried : expected + tried - count;
                const Key& key = keys[index];
                if (size != key.name.size() || head != key.head
                    || (size > 8
                        && (wordAt(name.data() + size - 8) != key.tail
                            || (size > 16 && !sameBytes(name.data() + 8, key.name.data() + 8, size - 16)))))
                    continue;
                if (seen & (quint64(1) << index)) [[unlikely]]
                    throw DecodeError::repeated(key.name);
                seen |= quint64(1) << index;
                if (type(value) != Type::Null)
                    found(index, value);
                expected = index + 1;
                break;
            }
            member = after(value);
        }
    }

    // A string of the document as a QString, carved from the document's text blocks.
    QString text(std::string_view utf8) const { return m_texts.text(utf8); }
    // Whether text() shares equal texts (TextBlocks::sharing()).
    bool* sharingTexts() const { return m_texts.sharing(); }
    // An ASCII text from anywhere, carved the same way.
    QString ascii(std::string_view text) const { return m_texts.ascii(text); }
    // A list of the document's texts; while sharing, an equal one read before (TextBlocks::list()).
    QList<QString> texts(QList<QString> list) const { return m_texts.list(std::move(list)); }
    // The document's own references on its text blocks go; the texts handed out keep theirs.
    void releaseTexts() { m_texts.release(); }

    static constexpr quint64 valueMask = 0x00FF'FFFF'FFFF'FFFF; // a word's payload
    static constexpr quint64 countMask = 0xFF'FFFF;             // an opening word's count, above its index

    static quint64 wordAt(const char* at)
    {
        quint64 word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
    // Keys and short texts compare faster in words inline than through a call to memcmp.
    static bool sameBytes(const char* a, const char* b, size_t size)
    {
        if (size >= 8) {
            for (size_t at = 0; at + 8 < size; at += 8) {
                if (wordAt(a + at) != wordAt(b + at))
                    return false;
            }
            return wordAt(a + size - 8) == wordAt(b + size - 8);
        }
        return std::equal(a, a + size, b);
    }

private:
    struct Parser;
    std::unique_ptr<Parser> m_parser;
    const std::uint64_t* m_tape = nullptr;
    const std::uint8_t* m_strings = nullptr;
    mutable TextBlocks m_texts;
};

QString TextBlocks::shared(std::string_view utf8)
{
    const size_t size = utf8.size();
    // Its first and last eight bytes tell most texts apart. Read as words, past a short text: the string
    // buffer ends in padding.
    const char* const bytes = utf8.data();
    const quint64 head = SimdjsonTape::wordAt(bytes) & (size >= 8 ? ~quint64(0) : (quint64(1) << (8 * size)) - 1);
    const quint64 tail = size > 8 ? SimdjsonTape::wordAt(bytes + size - 8) : 0;
    const quint64 hash = (head ^ (tail * 0x9E37'79B9'7F4A'7C15ull) ^ size) * 0xBF58'476D'1CE4'E5B9ull;
    if (!m_recent) [[unlikely]]
        makeRecent();
    Recent& recent = m_recent[size_t(hash >> 40) & m_recentMask];
    if (recent.head == head && recent.tail == tail && recent.bytes == size
        && (size <= 16 || SimdjsonTape::sameBytes(recent.utf8 + 8, bytes + 8, size - 16)))
        return QString(QString::DataPointer(share(m_held[recent.held]), recent.text, recent.size));
    char16_t* const out = room(qsizetype(size));
    QString carved = widenAscii(bytes, size, out) ? close(qsizetype(size)) : decoded(utf8);
    recent = {head, tail, bytes, out, quint32(size), quint32(carved.size()), m_held.size() - 1};
    return carved;
}

} // namespace quorvane::json

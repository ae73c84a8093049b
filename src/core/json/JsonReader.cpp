#include "core/json/JsonReader.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quorvane::json {

namespace {

// Keys and short texts compare faster in words inline than through a call to memcmp.
inline bool sameBytes(const char* a, const char* b, size_t size)
{
    const auto word = [](const char* at) {
        quint64 value;
        std::memcpy(&value, at, sizeof value);
        return value;
    };
    const auto half = [](const char* at) {
        quint32 value;
        std::memcpy(&value, at, sizeof value);
        return value;
    };
    if (size >= 8) {
        for (size_t at = 0; at + 8 < size; at += 8) {
            if (word(a + at) != word(b + at))
                return false;
        }
        return word(a + size - 8) == word(b + size - 8);
    }
    if (size >= 4)
        return half(a) == half(b) && half(a + size - 4) == half(b + size - 4);
    for (size_t at = 0; at < size; ++at) {
        if (a[at] != b[at])
            return false;
    }
    return true;
}

bool isAscii(const char* text, size_t size)
{
    quint64 bits = 0;
    size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        quint64 word;
        std::memcpy(&word, text + at, sizeof word);
        bits |= word;
    }
    for (; at < size; ++at)
        bits |= quint8(text[at]);
    return (bits & 0x8080808080808080ull) == 0;
}

// Widens `size` ASCII bytes at `text` into `out`; false, with `out` partly written, when one is not
// ASCII. Sixteen bytes a step, so it reads up to 15 bytes past the text (the parser's string buffer
// ends in padding) and writes up to 15 characters past it (a block keeps room for them).
bool widenAscii(const char* text, size_t size, char16_t* out)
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

// The texts of one document are carved out of shared blocks: one allocation serves a few hundred
// strings, where a QString of its own each made allocation the largest cost of a decode. Every
// string holds a reference on its block, so the block lives as long as any of its strings; a string
// changed later detaches, or grows in place once it is the block's last holder, as any QString.
// The document keeps its blocks until it is released and takes their strings' references ahead: an
// atomic add per string cost as much as carving its text.
class TextBlocks {
public:
    TextBlocks() = default;
    TextBlocks(const TextBlocks&) = delete;
    TextBlocks& operator=(const TextBlocks&) = delete;
    ~TextBlocks() { release(); }

    // A text of the parser's string buffer. The common case (a short ASCII text) stays inline; the
    // rest is set apart so that it costs the common case no registers.
    QString text(std::string_view utf8)
    {
        if (utf8.empty() || !fits(utf8.size())) [[unlikely]]
            return unkept(utf8);
        if (!widenAscii(utf8.data(), utf8.size(), room(qsizetype(utf8.size())))) [[unlikely]]
            return decoded(utf8);
        return close(qsizetype(utf8.size()));
    }

    // An ASCII text from anywhere: read a byte at a time, as nothing may be read past it.
    QString ascii(std::string_view text)
    {
        if (!fits(text.size()))
            return QString::fromLatin1(text.data(), qsizetype(text.size()));
        char16_t* const out = room(qsizetype(text.size()));
        std::transform(text.begin(), text.end(), out, [](char c) { return char16_t(quint8(c)); });
        return close(qsizetype(text.size()));
    }

    // The strings handed out keep their blocks; the document's own references go.
    void release()
    {
        if (m_block)
            m_held.push_back({m_block, m_handed});
        for (const Held& held : m_held) {
            const int left = blockSize - held.handed + 1;
            if (held.block->ref_.fetchAndSubOrdered(left) == left)
                Block::deallocate(held.block);
        }
        m_held.clear();
        m_block = nullptr;
        m_handed = 0;
        m_next = nullptr;
        m_left = 0;
    }

private:
    using Block = QTypedArrayData<char16_t>;
    static constexpr qsizetype blockSize = 8192;
    static constexpr qsizetype maxCarved = 128;
    static constexpr qsizetype overrun = 15; // characters widenAscii() may write past a text

    // A block filled earlier, and how many strings it gave.
    struct Held {
        Block* block;
        int handed;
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

    // A block takes at once a reference for every string it can hold (each takes one character at
    // least, its terminating null), so that handing out a string costs no atomic add.
    [[gnu::noinline]] void newBlock()
    {
        if (m_block)
            m_held.push_back({m_block, m_handed});
        const auto [block, data] = Block::allocate(blockSize);
        block->ref_.fetchAndAddRelaxed(blockSize);
        m_block = block;
        m_handed = 0;
        m_next = data;
        m_left = blockSize;
    }

    // A text that is not ASCII, through the full decoder and a copy: rare enough.
    [[gnu::noinline]] QString decoded(std::string_view utf8)
    {
        const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        std::memcpy(m_next, text.utf16(), size_t(text.size()) * sizeof(char16_t));
        return close(text.size());
    }

    // The text of `size` characters just written at the block's free end, as one more of its strings.
    QString close(qsizetype size)
    {
        m_next[size] = u'\0';
        char16_t* const text = m_next;
        m_next += size + 1;
        m_left -= size + 1;
        ++m_handed;
        return QString(QString::DataPointer(m_block, text, size));
    }

    // An empty text, or one too long to carve.
    [[gnu::noinline]] static QString unkept(std::string_view utf8)
    {
        if (utf8.empty())
            return QString::fromUtf8(utf8.data(), 0);
        // Nearly every text a server sends is ASCII, which reads the same as Latin-1: widening it
        // skips the UTF-8 decoder's work.
        if (isAscii(utf8.data(), utf8.size()))
            return QString::fromLatin1(utf8.data(), qsizetype(utf8.size()));
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    }

    std::vector<Held> m_held;
    Block* m_block = nullptr; // the block being filled
    int m_handed = 0;         // strings it has given
    char16_t* m_next = nullptr;
    qsizetype m_left = 0;
};

} // namespace

// The parser, and the strings read from its current document.
// The largest text, in bytes, a thread's parser keeps room for between two documents.
constexpr size_t keptParserCapacity = 1 << 20;

struct Parsed {
    simdjson::dom::parser dom;
    mutable TextBlocks texts;
    // For the thread's parser: a document holds it. Otherwise the parser was made for one document.
    bool lent = false;
    bool own = false;
};

namespace {

using simdjson::internal::tape_ref;
using simdjson::internal::tape_type;

// Values, objects and arrays are positions on the parsed document's tape.
tape_ref at(const Parsed* document, size_t index) { return tape_ref(&document->dom.doc, index); }

tape_type typeAt(const Parsed* document, size_t index) { return at(document, index).tape_ref_type(); }

// The position right after the value that starts at `index`, whose tape word is `word`: an array or
// object ends just before where its first word points; a number takes a word of its own.
size_t afterValue(size_t index, uint64_t word)
{
    switch (static_cast<tape_type>(word >> 56)) {
    case tape_type::START_ARRAY:
    case tape_type::START_OBJECT:
        return size_t(quint32(word));
    case tape_type::INT64:
    case tape_type::UINT64:
    case tape_type::DOUBLE:
        return index + 2;
    default:
        return index + 1;
    }
}

size_t after(const Parsed* document, size_t index) { return afterValue(index, document->dom.doc.tape[index]); }

// The key at a member's position, read straight from the parser's string buffer.
std::string_view keyAt(const Parsed* document, size_t index)
{
    const simdjson::dom::document& doc = document->dom.doc;
    const uint8_t* text = doc.string_buf.get() + (doc.tape[index] & simdjson::internal::JSON_VALUE_MASK);
    quint32 size;
    std::memcpy(&size, text, sizeof size);
    return {reinterpret_cast<const char*>(text) + sizeof size, size};
}

bool keyIs(const Parsed* document, size_t index, std::string_view key)
{
    const std::string_view name = keyAt(document, index);
    return name.size() == key.size() && sameBytes(name.data(), key.data(), key.size());
}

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
    const tape_ref tape = at(document, index);
    if (tape.tape_ref_type() != tape_type::STRING)
        throw mismatch("a string");
    return tape.get_string_view();
}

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

std::string_view Value::utf8() const { return stringAt(m_document, m_index); }

QString Value::string() const { return m_document->texts.text(stringAt(m_document, m_index)); }

QString Value::asciiText(std::string_view ascii) const { return m_document->texts.ascii(ascii); }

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

quint64 Value::unsignedInteger() const
{
    const tape_ref tape = at(m_document, m_index);
    if (tape.tape_ref_type() != tape_type::UINT64)
        throw mismatch("an unsigned number");
    return tape.next_tape_value<uint64_t>();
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

Object::Object(const Parsed* document, size_t index)
    : m_document(document)
    , m_index(index)
    , m_end(at(document, index).matching_brace_index() - 1)
{
}

size_t Object::size() const { return at(m_document, m_index).scope_count(); }

std::optional<Value> Object::find(std::string_view key) const
{
    std::optional<Value> found;
    for (size_t member = m_index + 1; member < m_end; member = after(m_document, member + 1)) {
        if (!keyIs(m_document, member, key))
            continue;
        if (found)
            throw DecodeError::repeated(key);
        found.emplace(Value(m_document, member + 1));
    }
    return valueUnlessNull(found);
}

void Object::locate(const Key* keys, size_t count, std::optional<Value>* values) const
{
    // The tape read in place: each member is a key's word, then its value's; a value's word tells where
    // the next member starts.
    const simdjson::dom::document& doc = m_document->dom.doc;
    const uint64_t* const tape = doc.tape.get();
    const uint8_t* const strings = doc.string_buf.get();
    quint64 seen = 0;
    size_t expected = 0;
    for (size_t member = m_index + 1; member < m_end;) {
        const size_t value = member + 1;
        const uint64_t word = tape[value];
        const auto type = static_cast<tape_type>(word >> 56);
        // The key's text, read in words: the string buffer ends in padding, so the word at a key's length
        // may reach past a short key.
        const char* const text = reinterpret_cast<const char*>(strings
                                                               + (tape[member] & simdjson::internal::JSON_VALUE_MASK));
        const auto wordAt = [text](size_t at) {
            quint64 bytes;
            std::memcpy(&bytes, text + at, sizeof bytes);
            return bytes;
        };
        const quint64 head = wordAt(0);
        for (size_t tried = 0; tried < count; ++tried) {
            const size_t key = expected + tried < count ? expected + tried : expected + tried - count;
            const Key& name = keys[key];
            const size_t size = name.name.size();
            if ((head & name.mask) != name.head
                || (size > 4
                    && (wordAt(size - 4) != name.tail
                        || (size > 12 && !sameBytes(text + 8, name.name.data() + 4, size - 12)))))
                continue;
            if (seen & (quint64(1) << key)) [[unlikely]]
                throw DecodeError::repeated(name.name);
            seen |= quint64(1) << key;
            if (type != tape_type::NULL_VALUE)
                values[key].emplace(Value(m_document, value));
            expected = key + 1;
            break;
        }
        member = afterValue(value, word);
    }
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

Array::Array(const Parsed* document, size_t index)
    : m_document(document)
    , m_index(index)
    , m_end(at(document, index).matching_brace_index() - 1)
{
}

size_t Array::size() const { return at(m_document, m_index).scope_count(); }

Array::Iterator& Array::Iterator::operator++()
{
    m_index = after(m_document, m_index);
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
    if (parsed->dom.parse(text.data(), size_t(text.size())).error() != simdjson::SUCCESS)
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
    // The records read keep their strings; the table lets go of them with the text it points into.
    m_parsed->texts.release();
    if (m_parsed->own) {
        delete m_parsed;
    } else {
        m_parsed->lent = false;
        // A thread's parser keeps room for the largest text it has read; on the pool's threads that
        // room, kept by each of them, would hold several copies of the largest answer for good.
        if (m_parsed->dom.capacity() > keptParserCapacity)
            m_parsed->dom = simdjson::dom::parser();
    }
    m_parsed = nullptr;
}

Value Document::root() const
{
    // The tape starts with the root marker; the document's value follows it.
    return Value(m_parsed, 1);
}

} // namespace quorvane::json

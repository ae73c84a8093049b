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

// Short ASCII texts of one document are carved out of shared blocks: one allocation serves a few
// hundred strings, where a QString of its own each made allocation the largest cost of a decode.
// Every string holds a reference on its block, so the block lives as long as any of its strings; a
// string changed later detaches, or grows in place once it is the block's last holder, as any QString.
class TextBlocks {
public:
    TextBlocks() = default;
    TextBlocks(const TextBlocks&) = delete;
    TextBlocks& operator=(const TextBlocks&) = delete;
    ~TextBlocks() { release(); }

    QString ascii(const char* text, size_t size)
    {
        // QString keeps a terminating null after its characters.
        const qsizetype needed = qsizetype(size) + 1;
        if (needed > maxCarved)
            return QString::fromLatin1(text, qsizetype(size));
        if (m_left < needed)
            renew();
        char16_t* const out = m_next;
        size_t at = 0;
#ifdef __SSE2__
        // Eight characters a step, widened by interleaving with zero bytes.
        for (; at + 8 <= size; at += 8) {
            const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
        }
#endif
        for (; at < size; ++at)
            out[at] = char16_t(quint8(text[at]));
        out[size] = u'\0';
        m_next += needed;
        m_left -= needed;
        m_block->ref();
        return QString(QString::DataPointer(m_block, out, qsizetype(size)));
    }

    // The strings carved so far keep the block; no new one is carved from it.
    void release()
    {
        if (m_block && !m_block->deref())
            Block::deallocate(m_block);
        m_block = nullptr;
        m_next = nullptr;
        m_left = 0;
    }

private:
    using Block = QTypedArrayData<char16_t>;
    static constexpr qsizetype blockSize = 2048;
    static constexpr qsizetype maxCarved = 128;

    void renew()
    {
        release();
        const auto [block, data] = Block::allocate(blockSize);
        m_block = block;
        m_next = data;
        m_left = blockSize;
    }

    Block* m_block = nullptr;
    char16_t* m_next = nullptr;
    qsizetype m_left = 0;
};

// Nearly every text a server sends is ASCII, which reads the same as Latin-1: widening it skips the
// UTF-8 decoder's work.
QString textFrom(std::string_view utf8, TextBlocks& blocks)
{
    if (utf8.empty() || !isAscii(utf8.data(), utf8.size()))
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    return blocks.ascii(utf8.data(), utf8.size());
}

// Strings recently read from one document, by their UTF-8 text: a small direct-mapped cache, so that
// the texts a list repeats (kinds, tags, dates) are built once and shared, while a unique text costs
// one comparison. Only short texts are kept; long ones rarely repeat. A slot whose text has repeated
// is kept once against a newcomer, so that a run of unique texts (ids, plates) does not evict it.
class TextTable {
public:
    QString text(std::string_view utf8)
    {
        if (utf8.size() > maxKept)
            return textFrom(utf8, m_blocks);
        Slot& slot = m_slots[hashOf(utf8) & (slots - 1)];
        if (slot.size == utf8.size() && !slot.text.isNull() && sameBytes(slot.bytes, utf8.data(), utf8.size())) {
            slot.repeated = true;
            return slot.text;
        }
        QString text = textFrom(utf8, m_blocks);
        if (slot.repeated) {
            slot.repeated = false;
            return text;
        }
        slot.size = quint8(utf8.size());
        std::memcpy(slot.bytes, utf8.data(), utf8.size());
        slot.text = text;
        return text;
    }

    // A text known to be ASCII, not looked up: such texts are mostly unique.
    QString ascii(std::string_view text) { return m_blocks.ascii(text.data(), text.size()); }

    void clear()
    {
        for (Slot& slot : m_slots) {
            slot.text = QString();
            slot.repeated = false;
        }
        m_blocks.release();
    }

private:
    static constexpr size_t maxKept = 30;
    static constexpr size_t slots = 4096;
    struct Slot {
        quint8 size = 0;
        bool repeated = false;
        char bytes[maxKept] = {};
        QString text;
    };

    static quint64 hashOf(std::string_view text)
    {
        constexpr quint64 factor = 0x9E3779B97F4A7C15ull;
        quint64 hash = text.size() * factor;
        const char* at = text.data();
        size_t left = text.size();
        for (; left >= 8; at += 8, left -= 8) {
            quint64 word;
            std::memcpy(&word, at, 8);
            hash = (hash ^ word) * factor;
        }
        // The last bytes read in place, never through a partly written word: a store the load cannot
        // take whole stalls it.
        if (text.size() >= 8 && left > 0) {
            quint64 word;
            std::memcpy(&word, text.data() + text.size() - 8, 8);
            hash = (hash ^ word) * factor;
        } else if (left >= 4) {
            quint32 low, high;
            std::memcpy(&low, at, 4);
            std::memcpy(&high, at + left - 4, 4);
            hash = (hash ^ (quint64(high) << 32 | low)) * factor;
        } else if (left > 0) {
            const quint64 word = quint64(quint8(at[0])) | quint64(quint8(at[left / 2])) << 8 | quint64(quint8(at[left - 1])) << 16;
            hash = (hash ^ word) * factor;
        }
        return hash >> 40;
    }

    std::array<Slot, slots> m_slots;
    TextBlocks m_blocks;
};

} // namespace

// The parser, and the strings read from its current document.
struct Parsed {
    simdjson::dom::parser dom;
    mutable TextTable texts;
    // For the thread's parser: a document holds it. Otherwise the parser was made for one document.
    bool lent = false;
    bool own = false;
};

namespace {

using simdjson::internal::tape_ref;
using simdjson::internal::tape_type;

// Values, objects and arrays are positions on the parsed document's tape.
tape_ref at(const Parsed* document, size_t index)
{
    return tape_ref(&document->dom.doc, index);
}

tape_type typeAt(const Parsed* document, size_t index)
{
    return at(document, index).tape_ref_type();
}

// The position right after the value that starts at `index`.
size_t after(const Parsed* document, size_t index)
{
    return at(document, index).after_element();
}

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
    return m_document->texts.text(utf8());
}

QString Value::asciiText(std::string_view ascii) const
{
    return m_document->texts.ascii(ascii);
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

void Object::locate(const std::string_view* keys, size_t count, std::optional<Value>* values) const
{
    quint64 seen = 0;
    size_t expected = 0;
    for (size_t member = m_index + 1; member < m_end; member = after(m_document, member + 1)) {
        const std::string_view name = keyAt(m_document, member);
        for (size_t tried = 0; tried < count; ++tried) {
            const size_t key = expected + tried < count ? expected + tried : expected + tried - count;
            if (keys[key].size() != name.size() || !sameBytes(keys[key].data(), name.data(), name.size()))
                continue;
            // Of several members with one name, the first counts, as find() reads it.
            if (!(seen & (quint64(1) << key))) {
                seen |= quint64(1) << key;
                if (typeAt(m_document, member + 1) != tape_type::NULL_VALUE)
                    values[key].emplace(Value(m_document, member + 1));
            }
            expected = key + 1;
            break;
        }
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

size_t Array::size() const
{
    return at(m_document, m_index).scope_count();
}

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
    thread_local Parsed threadParser;
    Parsed* parsed = &threadParser;
    if (threadParser.lent) {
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

Document::~Document()
{
    release();
}

void Document::release()
{
    if (!m_parsed)
        return;
    // The records read keep their strings; the table lets go of them with the text it points into.
    m_parsed->texts.clear();
    if (m_parsed->own)
        delete m_parsed;
    else
        m_parsed->lent = false;
    m_parsed = nullptr;
}

Value Document::root() const
{
    // The tape starts with the root marker; the document's value follows it.
    return Value(m_parsed, 1);
}

} // namespace quorvane::json

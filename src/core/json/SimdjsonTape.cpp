#include "core/json/SimdjsonTape.h"

#include <simdjson.h>

#include <algorithm>
#include <bit>

namespace quorvane::json {

// The tape, the string buffer and its padding are simdjson's internals, read here as 3.0.1 lays them out.
// Before allowing another version, check SimdjsonTape.h against its tape_ref and document.
static_assert(simdjson::SIMDJSON_VERSION_MAJOR == 3 && simdjson::SIMDJSON_VERSION_MINOR == 0
                  && simdjson::SIMDJSON_VERSION_REVISION == 1,
              "SimdjsonTape reads the internal layout of simdjson 3.0.1; check it against this simdjson first");

namespace {

using simdjson::internal::tape_type;

constexpr bool sameType(SimdjsonTape::Type ours, tape_type theirs) { return quint8(ours) == quint8(theirs); }

static_assert(sameType(SimdjsonTape::Type::Null, tape_type::NULL_VALUE));
static_assert(sameType(SimdjsonTape::Type::True, tape_type::TRUE_VALUE));
static_assert(sameType(SimdjsonTape::Type::False, tape_type::FALSE_VALUE));
static_assert(sameType(SimdjsonTape::Type::Int64, tape_type::INT64));
static_assert(sameType(SimdjsonTape::Type::Uint64, tape_type::UINT64));
static_assert(sameType(SimdjsonTape::Type::Double, tape_type::DOUBLE));
static_assert(sameType(SimdjsonTape::Type::String, tape_type::STRING));
static_assert(sameType(SimdjsonTape::Type::Array, tape_type::START_ARRAY));
static_assert(sameType(SimdjsonTape::Type::Object, tape_type::START_OBJECT));
static_assert(SimdjsonTape::valueMask == simdjson::internal::JSON_VALUE_MASK);
static_assert(SimdjsonTape::countMask == simdjson::internal::JSON_COUNT_MASK);
// Texts are read in words and widened sixteen bytes a step past their ends.
static_assert(simdjson::SIMDJSON_PADDING >= 16);
static_assert(std::is_same_v<decltype(simdjson::dom::document::tape), std::unique_ptr<uint64_t[]>>);
static_assert(std::is_same_v<decltype(simdjson::dom::document::string_buf), std::unique_ptr<uint8_t[]>>);

bool isAscii(const char* text, size_t size)
{
    quint64 bits = 0;
    size_t at = 0;
    for (; at + 8 <= size; at += 8)
        bits |= SimdjsonTape::wordAt(text + at);
    for (; at < size; ++at)
        bits |= quint8(text[at]);
    return (bits & 0x8080808080808080ull) == 0;
}

} // namespace

[[gnu::noinline]] void TextBlocks::makeRecent()
{
    // About one place for every few records of the document, within bounds that keep the table in cache.
    constexpr size_t fewest = 64;
    constexpr size_t most = 4096;
    const size_t places = std::clamp<size_t>(std::bit_ceil(m_expected / 128 + 1), fewest, most);
    m_recent = std::make_unique<Recent[]>(places);
    m_recentMask = places - 1;
}

QList<QString> TextBlocks::sharedList(QList<QString> texts)
{
    // Few distinct lists repeat: a small table serves them.
    constexpr size_t places = 256;
    if (!m_recentLists)
        m_recentLists = std::make_unique<QList<QString>[]>(places);
    const auto sameTexts = [](const QString& a, const QString& b) {
        return a.size() == b.size() && a.constData() == b.constData();
    };
    quint64 hash = quint64(texts.size());
    for (const QString& text : texts)
        hash = (hash ^ quint64(quintptr(text.constData()))) * 0x9E37'79B9'7F4A'7C15ull;
    QList<QString>& recent = m_recentLists[size_t(hash >> 56) & (places - 1)];
    if (!recent.isEmpty() && std::equal(recent.cbegin(), recent.cend(), texts.cbegin(), texts.cend(), sameTexts))
        return recent;
    recent = texts;
    return texts;
}

void TextBlocks::release()
{
    if (m_block)
        m_held.back().carved = m_carved;
    for (const Held& held : m_held) {
        const qsizetype left = held.taken - held.carved - held.shared + 1;
        if (held.block->ref_.fetchAndSubOrdered(int(left)) == left)
            Block::deallocate(held.block);
    }
    m_held.clear();
    m_recent.reset();
    m_recentLists.reset();
    m_recentMask = 0;
    m_block = nullptr;
    m_carved = 0;
    m_next = nullptr;
    m_left = 0;
    m_sharing = false;
}

// A block takes its strings' references at once, so that handing out a string costs no atomic add: one
// for each character, of which a carved string takes two at least (a text is never empty here, and ends
// in its terminating null), so that carved strings hold half of them at most and shared ones the rest.
[[gnu::noinline]] void TextBlocks::newBlock()
{
    if (m_block)
        m_held.back().carved = m_carved;
    const auto [block, data] = Block::allocate(blockSize);
    block->ref_.fetchAndAddRelaxed(int(blockSize));
    m_held.push_back({block, blockSize, 0, 0});
    m_block = block;
    m_carved = 0;
    m_next = data;
    m_left = blockSize;
}

// A text shared many times has used up the references its block took ahead for shared strings.
[[gnu::noinline]] void TextBlocks::takeMore(Held& held)
{
    held.block->ref_.fetchAndAddRelaxed(int(blockSize));
    held.taken += blockSize;
}

// A text that is not ASCII, through the full decoder and a copy: rare enough.
[[gnu::noinline]] QString TextBlocks::decoded(std::string_view utf8)
{
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    std::memcpy(m_next, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    return close(text.size());
}

// An empty text, or one too long to carve.
[[gnu::noinline]] QString TextBlocks::unkept(std::string_view utf8)
{
    if (utf8.empty())
        return QString::fromUtf8(utf8.data(), 0);
    // Nearly every text a server sends is ASCII, which reads the same as Latin-1: widening it skips the
    // UTF-8 decoder's work.
    if (isAscii(utf8.data(), utf8.size()))
        return QString::fromLatin1(utf8.data(), qsizetype(utf8.size()));
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

struct SimdjsonTape::Parser {
    simdjson::dom::parser dom;
};

SimdjsonTape::SimdjsonTape()
    : m_parser(std::make_unique<Parser>())
{
}

SimdjsonTape::~SimdjsonTape() = default;

bool SimdjsonTape::parse(const char* data, size_t size)
{
    m_tape = nullptr;
    m_strings = nullptr;
    m_texts.expect(size);
    if (m_parser->dom.parse(data, size).error() != simdjson::SUCCESS)
        return false;
    m_tape = m_parser->dom.doc.tape.get();
    m_strings = m_parser->dom.doc.string_buf.get();
    return true;
}

void SimdjsonTape::releaseRoomOver(size_t bytes)
{
    if (m_parser->dom.capacity() <= bytes)
        return;
    m_parser->dom = simdjson::dom::parser();
    m_tape = nullptr;
    m_strings = nullptr;
}

} // namespace quorvane::json

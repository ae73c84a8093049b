#pragma once

#include "hub/ReasonText.h"

#include <QString>

#include <utility>

namespace quorvane {

// Texts a derivation makes by the thousand and keeps (unified lead ids, possible-customer reasons),
// written side by side into shared blocks rather than each into an allocation of its own: a small text's
// own allocation costs some 30 bytes beside its characters, and thousands of them left among the
// derivation's short-lived ones keep pages from going back to the system. Each text holds its block, so
// a block lives as long as any text carved from it. A carver serves one thread.
class TextCarver {
public:
    TextCarver() = default;
    TextCarver(TextCarver&& other) noexcept
        : m_block(std::exchange(other.m_block, nullptr))
        , m_next(std::exchange(other.m_next, nullptr))
        , m_left(std::exchange(other.m_left, 0))
    {
    }
    TextCarver(const TextCarver&) = delete;
    TextCarver& operator=(const TextCarver&) = delete;
    TextCarver& operator=(TextCarver&&) = delete;
    ~TextCarver() { release(); }

    // The pieces joined (see reasonText), carved from the current block; a long text gets its own.
    template <class... Pieces>
    QString text(const Pieces&... pieces)
    {
        const qsizetype size = (qsizetype(0) + ... + reasonText::length(pieces));
        if (size >= longText)
            return reasonText::text(pieces...);
        // Room for the text and a QString's terminating null.
        if (m_left <= size)
            newBlock();
        QChar* at = reinterpret_cast<QChar*>(m_next);
        ((at = reasonText::write(at, pieces)), ...);
        *at = u'\0';
        m_block->ref();
        QString carved(QString::DataPointer(m_block, m_next, size));
        m_next += size + 1;
        m_left -= size + 1;
        return carved;
    }

private:
    using Block = QTypedArrayData<char16_t>;

    // Characters; a block no larger than a decoded text's, so that `+` on a carved text, which lends
    // the joined one the block's room, costs no more than on a decoded one.
    static constexpr qsizetype blockSize = 4096;
    static constexpr qsizetype longText = 256;

    void newBlock();
    void release();

    Block* m_block = nullptr; // the block being filled; the carver holds one reference to it
    char16_t* m_next = nullptr;
    qsizetype m_left = 0;
};

} // namespace quorvane

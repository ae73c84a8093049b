/*
 * Swaps the carver's shared block: the old one loses the carver's reference and is freed once no
 * text holds it.
 */
#include "hub/TextCarver.h"

namespace quorvane {

void TextCarver::newBlock()
{
    release();
    auto [block, characters] = Block::allocate(blockSize);
    m_block = block;
    m_next = characters;
    m_left = blockSize;
}

void TextCarver::release()
{
    if (m_block && !m_block->deref())
        Block::deallocate(m_block);
    m_block = nullptr;
    m_next = nullptr;
    m_left = 0;
}

} // namespace quorvane

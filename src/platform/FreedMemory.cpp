#include "platform/FreedMemory.h"

// Any header of the C library tells whether it is glibc.
#include <cstdlib>

// Under AddressSanitizer its own allocator holds the heap: glibc's arenas never serve a block, and
// trimming them from several threads at once can wait on their locks for good.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define QUORVANE_GLIBC_HEAP 1
#include <malloc.h>
#endif

namespace quorvane::FreedMemory {

void keepReturnable()
{
#if defined(QUORVANE_GLIBC_HEAP)
    // Setting either threshold also stops the allocator from raising them by itself. Below 256 KiB a
    // block mapped apart costs a system call and a fault per page each time; lists of a large shop are
    // above it.
    constexpr int threshold = 256 * 1024;
    mallopt(M_MMAP_THRESHOLD, threshold);
    mallopt(M_TRIM_THRESHOLD, threshold);
    mallopt(M_TOP_PAD, 0);
    // A heap per worker thread keeps its own free pages between refreshes; a few shared heaps hold less.
    mallopt(M_ARENA_MAX, 4);
#endif
}

void giveBack()
{
#if defined(QUORVANE_GLIBC_HEAP)
    malloc_trim(0);
#endif
}

} // namespace quorvane::FreedMemory

#include "platform/FreedMemory.h"

// Any header of the C library tells whether it is glibc.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quorvane::FreedMemory {

void keepReturnable()
{
#if defined(__GLIBC__)
    // Setting either threshold also stops the allocator from raising them by itself.
    constexpr int threshold = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, threshold);
    mallopt(M_TRIM_THRESHOLD, threshold);
    mallopt(M_TOP_PAD, 0);
#endif
}

void giveBack()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace quorvane::FreedMemory

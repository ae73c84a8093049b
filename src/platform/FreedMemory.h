#pragma once

// What the program frees goes back to the system. The C library's allocator on Linux keeps it otherwise:
// once a large block is freed it takes later large blocks from its heaps instead of mapping them apart,
// and the free pages inside its heaps, one heap per worker thread among them, stay with the process. A
// refresh at a large shop makes and frees hundreds of megabytes on worker threads, so the process would
// grow with every refresh of the same data.
namespace quorvane::FreedMemory {

// Large blocks stay mapped apart, so freeing one returns it at once, the top of a heap is given back as
// soon as it is free, and the worker threads share a few heaps. Called once, before the work starts
// (both windows start in main()).
void keepReturnable();

// Gives the free pages of every heap back to the system. It walks every heap, so it runs away from the
// main thread, after what it should give back has been freed.
void giveBack();

} // namespace quorvane::FreedMemory

/*
 * These replacements for the C allocation functions pass each request to glibc's own allocator
 * and, while counting is on, tally it. Successful allocations raise the call count, the running
 * total and its peak; frees lower the total. Sizes are the usable sizes malloc reports, which can
 * exceed those asked for. The counters are plain globals without locks, so the measured work must
 * stay on one thread.
 */
#include "alloc_counter.h"

#include <malloc.h>

#include <cerrno>

// glibc's own allocator, under the names it exports for exactly this use.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

bool counting = false;
std::size_t calls = 0;
long long live = 0;
long long peak = 0;

void note_allocated(void* block) {
    if (!counting || block == nullptr) return;
    ++calls;
    live += static_cast<long long>(malloc_usable_size(block));
    if (live > peak) peak = live;
}

// A block obtained before the start still lowers the total when freed, so the total can go below
// zero.
void note_freed(void* block) {
    if (!counting || block == nullptr) return;
    live -= static_cast<long long>(malloc_usable_size(block));
}

}  // namespace

void start_counting_allocations() {
    calls = 0;
    live = 0;
    peak = 0;
    counting = true;
}

allocation_tally stop_counting_allocations() {
    counting = false;
    return {calls, peak, live};
}

extern "C" {

void* malloc(std::size_t size) {
    void* block = __libc_malloc(size);
    note_allocated(block);
    return block;
}

void* calloc(std::size_t count, std::size_t size) {
    void* block = __libc_calloc(count, size);
    note_allocated(block);
    return block;
}

void* realloc(void* block, std::size_t size) {
    // The size is read from the block itself, so this must come before the realloc, which may
    // release it.
    note_freed(block);
    void* moved = __libc_realloc(block, size);
    // A failed realloc keeps the old block; count it as held again.
    note_allocated(moved != nullptr || size == 0 ? moved : block);
    return moved;
}

void free(void* block) {
    note_freed(block);
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) {
    void* block = __libc_memalign(alignment, size);
    note_allocated(block);
    return block;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    // Going through memalign counts the block once, there.
    return memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    void* block = memalign(alignment, size);
    if (block == nullptr) return ENOMEM;
    *out = block;
    return 0;
}

}  // extern "C"

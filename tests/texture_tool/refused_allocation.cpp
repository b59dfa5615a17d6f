/*
 * Replaces the program's global operator new and delete with malloc and free, so one flag can make
 * allocation throw.
 */
#include "refused_allocation.h"

#include <cstdlib>
#include <new>

bool refuse_allocation = false;

void* operator new(std::size_t size) {
    if (!refuse_allocation) {
        // malloc(0) may return null, which would look like a failure, so at least one byte is
        // requested.
        if (void* block = std::malloc(size ? size : 1)) return block;
    }
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

// Stack capture for native builds, from the C library's backtrace.

#include "code_addresses.h"

#include <execinfo.h>

// Looks for the caller's own return address among at most 64 frames and copies the ones after it
// until out is full; without a match, copying starts at the first frame. noinline keeps that
// return address the real caller's.
[[gnu::noinline]] std::size_t capture_code_addresses(std::uintptr_t* out, std::size_t capacity) {
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    const void* caller = __builtin_return_address(0);
    std::size_t first = 0;
    for (int at = 0; at < count; ++at) {
        if (frames[at] == caller) {
            first = static_cast<std::size_t>(at) + 1;
            break;
        }
    }
    std::size_t written = 0;
    for (std::size_t at = first; at < static_cast<std::size_t>(count) && written < capacity; ++at) {
        out[written++] = reinterpret_cast<std::uintptr_t>(frames[at]);
    }
    return written;
}

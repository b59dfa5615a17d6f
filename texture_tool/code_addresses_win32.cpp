// Stack capture on Windows: the frame chain from the system, trimmed to the
// frames in this program's own code (the executable's code sections).

#include "code_addresses.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

bool in_own_code(std::uintptr_t address) {
    const auto base = reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (unsigned at = 0; at < nt->FileHeader.NumberOfSections; ++at, ++section) {
        if (!(section->Characteristics & IMAGE_SCN_CNT_CODE)) continue;
        const std::uintptr_t start = base + section->VirtualAddress;
        if (address >= start && address < start + section->Misc.VirtualSize) return true;
    }
    return false;
}

}  // namespace

[[gnu::noinline]] std::size_t capture_code_addresses(std::uintptr_t* out, std::size_t capacity) {
    void* frames[64];
    const USHORT count = RtlCaptureStackBackTrace(0, 64, frames, nullptr);
    // Start above the caller's own frame, wherever the system's walk began.
    const void* caller = __builtin_return_address(0);
    std::size_t first = 0;
    for (USHORT at = 0; at < count; ++at) {
        if (frames[at] == caller) {
            first = at + 1;
            break;
        }
    }
    std::size_t written = 0;
    for (std::size_t at = first; at < count && written < capacity; ++at) {
        const auto address = reinterpret_cast<std::uintptr_t>(frames[at]);
        if (!in_own_code(address)) break;
        out[written++] = address;
    }
    return written;
}

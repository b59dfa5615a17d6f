#include "process_calls.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

std::string platform_environment_block() {
    char* block = GetEnvironmentStringsA();
    if (!block) return {};
    const char* end = block;
    while (*end) end += std::string_view(end).size() + 1;
    std::string copy(block, static_cast<std::size_t>(end - block));
    FreeEnvironmentStringsA(block);
    return copy;
}

bool platform_write_output(std::string_view bytes) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    while (!bytes.empty()) {
        DWORD put = 0;
        if (!WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) ||
            put == 0) {
            return false;
        }
        bytes.remove_prefix(put);
    }
    return true;
}

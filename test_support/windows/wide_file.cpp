/*
 * Reads a whole file into a string in pieces of up to 64 KiB; a file that cannot be opened gives
 * nothing, while an empty one gives an empty string.
 */
#include "wide_file.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

std::optional<std::string> read_wide_file(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

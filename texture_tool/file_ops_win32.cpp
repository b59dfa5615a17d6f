// The file layer on Windows.

#include "file_ops.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>

namespace {

HANDLE as_handle(file_id file) { return reinterpret_cast<HANDLE>(file); }

file_id from_handle(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? no_file : reinterpret_cast<file_id>(handle);
}

path_kind probe(void*, const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return path_kind::absent;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? path_kind::directory : path_kind::file;
}

file_id open_read(void*, const std::string& path) {
    return from_handle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The attribute is checked as well as the access, so that the protection
// holds however the file system maps it.
file_id open_exclusive(void*, const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        return no_file;
    }
    return from_handle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

file_id create_new(void*, const std::string& path) {
    return from_handle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::int64_t read(void*, file_id file, char* buffer, std::size_t size) {
    std::size_t total = 0;
    while (total < size) {
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size - total, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(as_handle(file), buffer + total, ask, &got, nullptr)) return -1;
        if (got == 0) break;
        total += got;
    }
    return static_cast<std::int64_t>(total);
}

std::int64_t size(void*, file_id file) {
    LARGE_INTEGER bytes{};
    if (!GetFileSizeEx(as_handle(file), &bytes)) return -1;
    return static_cast<std::int64_t>(bytes.QuadPart);
}

std::size_t write(void*, file_id file, const char* bytes, std::size_t size) {
    std::size_t total = 0;
    while (total < size) {
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size - total, 1u << 30));
        DWORD put = 0;
        if (!WriteFile(as_handle(file), bytes + total, ask, &put, nullptr) || put == 0) break;
        total += put;
    }
    return total;
}

bool flush(void*, file_id file) { return FlushFileBuffers(as_handle(file)) != 0; }

bool close(void*, file_id file) { return CloseHandle(as_handle(file)) != 0; }

// The new file takes over the attributes of the one it replaces before the
// move, which replaces the name in one step.
bool replace(void*, const std::string& from, const std::string& to) {
    constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD attributes = GetFileAttributesA(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kept) &&
        !SetFileAttributesA(from.c_str(), attributes & kept)) {
        return false;
    }
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool remove(void*, const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

constinit const file_ops win32_file_ops{
    nullptr, probe, open_read, open_exclusive, create_new, read, size, write, flush, close, replace, remove,
};

}  // namespace

const file_ops& platform_file_ops() { return win32_file_ops; }

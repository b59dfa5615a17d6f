/*
 * Creates, reads, lists and removes folders and files through the Win32 wide calls, each path
 * passing through long_form first. Failures to create a folder or open a file for writing are
 * reported as gtest assertions, while removal carries on past what it cannot delete.
 */
#include "long_wide_paths.h"

#include "wide_file.h"

#include <gtest/gtest.h>

#include <cwchar>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace fs = std::filesystem;

// Windows does not normalise a path with this prefix, so the argument must already be absolute and
// use backslashes.
std::wstring long_form(const fs::path& path) { return L"\\\\?\\" + path.wstring(); }

// Climbs until it meets a folder that exists, then creates the missing ones on the way back,
// parents first.
void make_folders(const fs::path& path) {
    if (GetFileAttributesW(long_form(path).c_str()) != INVALID_FILE_ATTRIBUTES) return;
    make_folders(path.parent_path());
    ASSERT_TRUE(CreateDirectoryW(long_form(path).c_str(), nullptr)) << GetLastError();
}

std::string read_wide(const fs::path& path) { return read_wide_file(long_form(path)).value_or("<no file>"); }

void write_wide(const fs::path& path, const std::string& bytes) {
    // CREATE_ALWAYS empties a file that is already there, so no old tail remains after shorter
    // bytes.
    HANDLE file = CreateFileW(long_form(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD put = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    CloseHandle(file);
}

void remove_tree(const fs::path& path) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((long_form(path) + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Following "." would recurse into the same folder without end, and ".." would carry
            // the deletion out of the tree.
            if (!std::wcscmp(found.cFileName, L".") || !std::wcscmp(found.cFileName, L"..")) continue;
            const fs::path item = path / found.cFileName;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                remove_tree(item);
            } else {
                DeleteFileW(long_form(item).c_str());
            }
        } while (FindNextFileW(search, &found));
        // The search handle is closed before the folder is removed, since an open one keeps the
        // folder in use. RemoveDirectoryW also takes only an empty folder, hence contents first.
        FindClose(search);
    }
    RemoveDirectoryW(long_form(path).c_str());
}

// A folder that cannot be searched counts as 0, the same as an empty one.
std::size_t entries_in(const fs::path& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((long_form(folder) + L"\\*").c_str(), &found);
    std::size_t count = 0;
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
        if (std::wcscmp(found.cFileName, L".") && std::wcscmp(found.cFileName, L"..")) ++count;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

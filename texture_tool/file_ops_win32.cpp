// The file layer on Windows, through the wide calls, so that any name the
// system has reaches the file unchanged whatever the ANSI code page.

#include "file_ops.h"
#include "long_path.h"
#include "wide_text.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

HANDLE as_handle(file_id file) { return reinterpret_cast<HANDLE>(file); }

file_id from_handle(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? no_file : reinterpret_cast<file_id>(handle);
}

std::uint64_t joined(DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; }

std::string narrow(std::wstring_view units) {
    return text_from_utf16(std::u16string(units.begin(), units.end()));
}

// The length of what follows the path's last separator.
std::size_t file_name_length(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path.size() : path.size() - separator - 1;
}

static_assert(plain_path_limit == MAX_PATH);

// A path as the wide calls take it (long_path.h), decided on its full form.
std::wstring system_path(const std::string& path) {
    const std::u16string name = utf16_from_text(path);
    const auto* units = reinterpret_cast<const wchar_t*>(name.c_str());
    std::u16string full;
    if (const DWORD needed = GetFullPathNameW(units, 0, nullptr, nullptr)) {
        full.resize(needed);
        const DWORD length = GetFullPathNameW(units, needed, reinterpret_cast<wchar_t*>(full.data()), nullptr);
        full.resize(length < needed ? length : 0);
    }
    const std::u16string chosen = system_path_form(name, full);
    return std::wstring(chosen.begin(), chosen.end());
}

DWORD attributes_of(const std::string& path) { return GetFileAttributesW(system_path(path).c_str()); }

failure_cause cause_of(DWORD error) {
    switch (error) {
        case ERROR_WRITE_PROTECT: return failure_cause::read_only;
        case ERROR_PATH_NOT_FOUND: return failure_cause::no_folder;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return failure_cause::held;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return failure_cause::disk_full;
        case ERROR_ACCESS_DENIED: return failure_cause::access_denied;
        default: return failure_cause::other;
    }
}

// Why the last step that failed was refused: one layer, one thread.
failure_cause last_refused = failure_cause::other;

bool refused(failure_cause cause) {
    last_refused = cause;
    return false;
}

bool refused_now() { return refused(cause_of(GetLastError())); }

// A refusal because another program has the file open is told apart, so
// that it can be waited out.
file_id open_existing(const std::string& path, DWORD access, DWORD sharing) {
    const HANDLE file = CreateFileW(system_path(path).c_str(), access, sharing, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return from_handle(file);
    const DWORD error = GetLastError();
    refused(cause_of(error));
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? file_held : no_file;
}

std::vector<char> security_of(const std::string& path) {
    constexpr SECURITY_INFORMATION parts =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    const std::wstring name = system_path(path);
    DWORD needed = 0;
    GetFileSecurityW(name.c_str(), parts, nullptr, 0, &needed);
    std::vector<char> descriptor(needed);
    if (needed == 0 || !GetFileSecurityW(name.c_str(), parts, descriptor.data(), needed, &needed)) return {};
    descriptor.resize(GetSecurityDescriptorLength(descriptor.data()));
    return descriptor;
}

// Long enough for a run that another one started at the same moment to
// finish on a busy machine; short enough that a run that hangs keeps
// nobody waiting for long.
constexpr DWORD turn_wait_ms = 10000;

// The path in full, its short names made long, without a "\\?\" prefix: one
// form for every spelling of one file (relative, with "." or "..", 8.3
// names, the long-path prefix). A file that is not there yet has its
// folder's long form and its own name.
std::wstring canonical_path(const std::string& path) {
    const auto filled = [](auto call) {
        std::wstring text(MAX_PATH, L'\0');
        DWORD length = call(text);
        if (length >= text.size()) {
            text.resize(length);
            length = call(text);
        }
        text.resize(length < text.size() ? length : 0);
        return text;
    };
    const std::wstring given = system_path(path);
    const std::wstring full = filled([&](std::wstring& out) {
        return GetFullPathNameW(given.c_str(), static_cast<DWORD>(out.size()), out.data(), nullptr);
    });
    if (full.empty()) return given;
    const auto long_form = [&](const std::wstring& name) {
        return filled([&](std::wstring& out) {
            return GetLongPathNameW(name.c_str(), out.data(), static_cast<DWORD>(out.size()));
        });
    };
    std::wstring canonical = long_form(full);
    if (canonical.empty()) {
        const std::size_t separator = full.find_last_of(L"\\/");
        const std::wstring folder =
            separator == std::wstring::npos ? std::wstring() : long_form(full.substr(0, separator + 1));
        canonical = folder.empty() ? full : folder + (folder.back() == L'\\' ? L"" : L"\\") + full.substr(separator + 1);
    }
    if (canonical.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + canonical.substr(8);
    if (canonical.starts_with(L"\\\\?\\")) return canonical.substr(4);
    return canonical;
}

// "Local\cfgraise-turn-" and a 64-bit FNV-1a hash of the file's canonical
// path in upper case, as the system compares names (a mutex name takes no
// backslash).
std::wstring turn_name(const std::string& path) {
    std::wstring folded = canonical_path(path);
    if (!folded.empty()) {
        LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, folded.c_str(), static_cast<int>(folded.size()),
                     folded.data(), static_cast<int>(folded.size()));
    }
    std::uint64_t hash = 14695981039346656037u;
    for (wchar_t unit : folded) hash = (hash ^ static_cast<std::uint16_t>(unit)) * 1099511628211u;
    std::wstring name = L"Local\\cfgraise-turn-";
    for (int shift = 60; shift >= 0; shift -= 4) name += L"0123456789abcdef"[(hash >> shift) & 0xF];
    return name;
}

static_assert(replace_error::access_denied == ERROR_ACCESS_DENIED &&
              replace_error::sharing_violation == ERROR_SHARING_VIOLATION &&
              replace_error::lock_violation == ERROR_LOCK_VIOLATION &&
              replace_error::unable_to_remove_replaced == ERROR_UNABLE_TO_REMOVE_REPLACED &&
              replace_error::unable_to_move_replacement == ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
              replace_error::unable_to_move_replacement_2 == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);

class win32_files final : public file_ops {
public:
    path_kind probe(const std::string& path) override {
        const DWORD attributes = attributes_of(path);
        if (attributes == INVALID_FILE_ATTRIBUTES) return path_kind::absent;
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? path_kind::directory : path_kind::file;
    }

    file_id open_read(const std::string& path) override { return open_existing(path, GENERIC_READ, FILE_SHARE_READ); }

    // The attribute is checked as well as the access, so that the protection
    // holds however the file system maps it.
    file_id open_exclusive(const std::string& path) override {
        const DWORD attributes = attributes_of(path);
        if (attributes == INVALID_FILE_ATTRIBUTES) return refused_now(), no_file;
        if (attributes & FILE_ATTRIBUTE_READONLY) return refused(failure_cause::read_only), no_file;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return refused(failure_cause::other), no_file;
        return open_existing(path, GENERIC_READ | GENERIC_WRITE, 0);
    }

    // Read access, so that the sharing binds other programs; deletion shared,
    // so that ReplaceFile can still move the file to the backup name. Were it
    // to want more of the file, it would report a sharing violation, which is
    // waited out and then written in place, as a hold by another program is.
    file_id open_guard(const std::string& path) override {
        return open_existing(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE);
    }

    file_id create_new(const std::string& path) override {
        const file_id file = from_handle(CreateFileW(system_path(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                                     nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file == no_file) refused_now();
        return file;
    }

    std::int64_t read(file_id file, char* buffer, std::size_t size) override {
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

    bool facts(file_id file, file_facts& out) override {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(as_handle(file), &info)) return false;
        out.volume = info.dwVolumeSerialNumber;
        out.index = joined(info.nFileIndexHigh, info.nFileIndexLow);
        out.size = joined(info.nFileSizeHigh, info.nFileSizeLow);
        out.written = joined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
        out.names = info.nNumberOfLinks;
        return true;
    }

    // In the plain form where it fits the path limit ("\\?\C:\x" as "C:\x",
    // "\\?\UNC\host\x" as "\\host\x"), else in the "\\?\" form.
    std::string final_path(file_id file) override {
        std::vector<wchar_t> name(MAX_PATH + 1);
        DWORD length = GetFinalPathNameByHandleW(as_handle(file), name.data(), static_cast<DWORD>(name.size()),
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length >= name.size()) {
            name.resize(length + 1);
            length = GetFinalPathNameByHandleW(as_handle(file), name.data(), static_cast<DWORD>(name.size()),
                                               FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        }
        if (length == 0 || length >= name.size()) return {};
        const std::wstring full(name.data(), length);
        std::wstring plain = full;
        if (full.starts_with(L"\\\\?\\UNC\\")) {
            plain = L"\\\\" + full.substr(8);
        } else if (full.starts_with(L"\\\\?\\") && full.size() >= 7 && full[5] == L':') {
            plain = full.substr(4);
        }
        return narrow(plain.size() < MAX_PATH ? plain : full);
    }

    std::size_t write_at(file_id file, std::uint64_t offset, const char* bytes, std::size_t size) override {
        std::size_t total = 0;
        while (total < size) {
            const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size - total, 1u << 30));
            OVERLAPPED at{};
            at.Offset = static_cast<DWORD>(offset + total);
            at.OffsetHigh = static_cast<DWORD>((offset + total) >> 32);
            DWORD put = 0;
            if (!WriteFile(as_handle(file), bytes + total, ask, &put, &at)) refused_now();
            if (put == 0) break;
            total += put;
        }
        return total;
    }

    bool set_size(file_id file, std::uint64_t size) override {
        LARGE_INTEGER end{};
        end.QuadPart = static_cast<LONGLONG>(size);
        return (SetFilePointerEx(as_handle(file), end, nullptr, FILE_BEGIN) && SetEndOfFile(as_handle(file))) ||
               refused_now();
    }

    bool flush(file_id file) override { return FlushFileBuffers(as_handle(file)) != 0 || refused_now(); }

    bool close(file_id file) override { return CloseHandle(as_handle(file)) != 0; }

    // The attributes go over as they are. The security is not copied: a new
    // file in the folder carries the folder's, and where the target's differs
    // (its own access list, another owner, or under Wine a mode the folder's
    // default does not give) only writing the file itself keeps it.
    bool adopt_protection(const std::string& temporary, const std::string& target) override {
        constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                               FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        const DWORD attributes = attributes_of(target);
        if (attributes == INVALID_FILE_ATTRIBUTES) return false;
        if ((attributes & kept) && !SetFileAttributesW(system_path(temporary).c_str(), attributes & kept)) {
            return false;
        }
        const std::vector<char> wanted = security_of(target);
        return !wanted.empty() && wanted == security_of(temporary);
    }

    // ReplaceFile keeps the target's creation time, access list, attributes and
    // streams. Its three documented partial results say where the old file is;
    // on any other error both files keep their names. It opens the replacement
    // with no sharing, so that a program that has it open for a moment (a
    // scanner, a backup or sync program) makes it fail with nothing moved.
    // Durability comes from the flush of the replacement before the call:
    // REPLACEFILE_WRITE_THROUGH is documented as not supported.
    replace_result replace(const std::string& target, const std::string& replacement,
                           const std::string& backup) override {
        if (ReplaceFileW(system_path(target).c_str(), system_path(replacement).c_str(),
                         system_path(backup).c_str(), 0, nullptr, nullptr)) {
            return replace_result::replaced;
        }
        return replace_result_of(GetLastError());
    }

    bool move(const std::string& from, const std::string& to) override {
        return MoveFileExW(system_path(from).c_str(), system_path(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0 ||
               refused_now();
    }

    // DeleteFileW marks a file that another program holds with deletion shared;
    // it goes when the last handle closes.
    bool remove(const std::string& path) override { return DeleteFileW(system_path(path).c_str()) != 0; }

    // A mutex named after the file's canonical path, letter case folded, is
    // the turn: runs in one session that work on one file take turns however
    // they spell it, so that no run reads it while another replaces it
    // (Wine's ReplaceFile leaves the name free between two renames). A run that ended without giving
    // its turn back leaves it abandoned, which the next run takes.
    file_id take_turn(const std::string& path) override {
        const HANDLE turn = CreateMutexW(nullptr, FALSE, turn_name(path).c_str());
        if (!turn) return no_file;
        const DWORD waited = WaitForSingleObject(turn, turn_wait_ms);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) return from_handle(turn);
        CloseHandle(turn);
        return no_file;
    }

    void end_turn(file_id turn) override {
        if (turn == no_file) return;
        ReleaseMutex(as_handle(turn));
        CloseHandle(as_handle(turn));
    }

    std::uint32_t process_number() override { return GetCurrentProcessId(); }

    void pause(unsigned milliseconds) override { Sleep(milliseconds); }

    // The pattern's wildcard matches the rest of the name; the names come back
    // as the system holds them, the part that path names as path spells it.
    std::vector<std::string> files_named_after(const std::string& path) override {
        std::vector<std::string> found;
        const std::size_t own = file_name_length(path);
        WIN32_FIND_DATAW entry{};
        const HANDLE listing = FindFirstFileExW(system_path(path + ".*").c_str(), FindExInfoBasic, &entry,
                                                FindExSearchNameMatch, nullptr, 0);
        if (listing == INVALID_HANDLE_VALUE) return found;
        do {
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            const std::string name = narrow(entry.cFileName);
            if (name.size() > own + 1 && name[own] == '.') found.push_back(path + name.substr(own));
        } while (FindNextFileW(listing, &entry));
        FindClose(listing);
        return found;
    }

    failure_cause last_refusal() override { return last_refused; }
};

constinit win32_files win32_file_ops;

}  // namespace

file_ops& platform_file_ops() { return win32_file_ops; }

// The machine's side of the player on Windows, all of it on the player's
// thread: files through the wide API, read at an offset, samples in the
// process heap, the log beside the DLL, and ADPCM, u-law and a-law through
// the system's ACM codecs.
#include <windows.h>
#include <mmreg.h>
#include <msacm.h>

#include <cstring>

#include "caller_identity_win32.h"
#include "path_rules.h"
#include "player_platform.h"

namespace {

constexpr DWORD long_path = 32768;
wchar_t resolved[long_path];  // the player's thread alone uses these
wchar_t folder[long_path];

// The file a request names, in `resolved`; false when it cannot be named.
bool resolve(const char* path) {
    DWORD at = 0;
    if (!is_fully_qualified(path)) {
        DWORD length = GetModuleFileNameW(nullptr, resolved, long_path);
        if (length == 0 || length >= long_path) return false;
        while (length > 0 && resolved[length - 1] != L'\\' && resolved[length - 1] != L'/') --length;
        at = length;
    }
    int converted = MultiByteToWideChar(CP_ACP, 0, path, -1, resolved + at,
                                        static_cast<int>(long_path - at));
    return converted > 0;
}

HANDLE open_for_reading() {
    return CreateFileW(resolved, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

const char* open_failure() {
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "file not found";
    case ERROR_ACCESS_DENIED:
        return "access denied";
    default:
        return "cannot open the file";
    }
}

}  // namespace

const char* stamp_sound_file(const char* path, file_stamp& stamp) {
    if (!resolve(path)) return "path cannot be resolved";
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(resolved, GetFileExInfoStandard, &data)) return open_failure();
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return "a folder, not a file";
    stamp.size = static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    stamp.write_time = static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 |
                       data.ftLastWriteTime.dwLowDateTime;
    return nullptr;
}

namespace {

// Exactly `size` bytes from `offset` of the open file; the reason when it
// holds fewer or the read fails.
const char* read_at(HANDLE file, std::uint64_t offset, std::uint8_t* into, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        // A synchronous handle reads at the OVERLAPPED's offset and waits.
        OVERLAPPED at = {};
        const std::uint64_t from = offset + done;
        at.Offset = static_cast<DWORD>(from);
        at.OffsetHigh = static_cast<DWORD>(from >> 32);
        DWORD chunk = size - done > (1u << 24) ? (1u << 24) : static_cast<DWORD>(size - done);
        DWORD got = 0;
        if (!ReadFile(file, into + done, chunk, &got, &at))
            return GetLastError() == ERROR_HANDLE_EOF ? "file changed while read" : "read error";
        if (got == 0) return "file changed while read";
        done += got;
    }
    return nullptr;
}

}  // namespace

const char* read_sound_file(const char* path, std::uint64_t offset, std::uint8_t* into, std::size_t size) {
    if (!resolve(path)) return "path cannot be resolved";
    HANDLE file = open_for_reading();
    if (file == INVALID_HANDLE_VALUE) return open_failure();
    const char* failure = read_at(file, offset, into, size);
    CloseHandle(file);
    return failure;
}

namespace {

struct known_record {
    char path[path_capacity];
    file_stamp stamp;
    DWORD volume;
    DWORD index_high;
    DWORD index_low;
};

struct identity {
    file_stamp stamp;
    DWORD volume, index_high, index_low;
};

// The file the handle reaches, as it is now.
bool identify(HANDLE file, identity& found) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) return false;
    found.stamp.size = static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    found.stamp.write_time = static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32 |
                             info.ftLastWriteTime.dwLowDateTime;
    found.volume = info.dwVolumeSerialNumber;
    found.index_high = info.nFileIndexHigh;
    found.index_low = info.nFileIndexLow;
    return true;
}

bool is_known(const known_record& known, const identity& found) {
    return found.stamp == known.stamp && found.volume == known.volume && found.index_high == known.index_high &&
           found.index_low == known.index_low;
}

const char* const file_replaced = "the file was replaced or written over while it played";

}  // namespace

known_file know_sound_file(const char* path, const file_stamp& stamp, const char*& reason) {
    reason = nullptr;
    if (!resolve(path)) {
        reason = "path cannot be resolved";
        return nullptr;
    }
    HANDLE file = open_for_reading();
    if (file == INVALID_HANDLE_VALUE) {
        reason = open_failure();
        return nullptr;
    }
    identity found;
    const bool identified = identify(file, found);
    CloseHandle(file);
    if (!identified || !(found.stamp == stamp)) {
        reason = "file changed while read";
        return nullptr;
    }
    auto* known = static_cast<known_record*>(HeapAlloc(GetProcessHeap(), 0, sizeof(known_record)));
    if (!known) {
        reason = "out of memory";
        return nullptr;
    }
    std::strcpy(known->path, path);
    known->stamp = stamp;
    known->volume = found.volume;
    known->index_high = found.index_high;
    known->index_low = found.index_low;
    return known;
}

// Its identity before and after the read: a file written over in place
// while it is read shows in its stamp afterwards.
const char* read_known_file(known_file file, std::uint64_t offset, std::uint8_t* into, std::size_t size) {
    const auto* known = static_cast<const known_record*>(file);
    if (!resolve(known->path)) return "path cannot be resolved";
    HANDLE handle = open_for_reading();
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? "the file was deleted while it played"
                                                                              : open_failure();
    }
    identity found;
    const char* failure = identify(handle, found) && is_known(*known, found) ? nullptr : file_replaced;
    if (!failure && read_at(handle, offset, into, size)) failure = file_replaced;
    if (!failure && !(identify(handle, found) && is_known(*known, found))) failure = file_replaced;
    CloseHandle(handle);
    return failure;
}

void forget_sound_file(known_file file) { HeapFree(GetProcessHeap(), 0, file); }

void* take_sample_memory(std::size_t bytes) { return HeapAlloc(GetProcessHeap(), 0, bytes ? bytes : 1); }

void give_back_sample_memory(void* block) {
    if (block) HeapFree(GetProcessHeap(), 0, block);
}

namespace {

// The log a maker made beside the DLL, opened to append; null when there is none.
HANDLE open_log() {
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&open_log), &self))
        return nullptr;
    DWORD length = GetModuleFileNameW(self, folder, long_path - 16);
    if (length == 0 || length >= long_path - 16) return nullptr;
    while (length > 0 && folder[length - 1] != L'\\') --length;
    std::memcpy(folder + length, L"GaugeSound.log", sizeof L"GaugeSound.log");
    HANDLE log = CreateFileW(folder, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return log == INVALID_HANDLE_VALUE ? nullptr : log;
}

char line[long_path * 3 + 256];

// Writes `line`, its first `used` bytes, then the parts and the line's end.
void write_line(HANDLE log, int used, const char* first, const char* second) {
    const char* parts[] = {first, second, "\r\n"};
    for (const char* part : parts) {
        std::size_t n = std::strlen(part);
        if (n > 100) n = 100;  // the reasons and events are short; the room left is 256
        std::memcpy(line + used, part, n);
        used += static_cast<int>(n);
    }
    DWORD written = 0;
    WriteFile(log, line, static_cast<DWORD>(used), &written, nullptr);
    CloseHandle(log);
}

}  // namespace

void note_refused_file(const char* path, const char* reason) {
    HANDLE log = open_log();
    if (!log) return;
    int used = 0;
    if (resolve(path))
        used = WideCharToMultiByte(CP_UTF8, 0, resolved, -1, line, sizeof line - 256, nullptr, nullptr);
    if (used > 0) --used;  // the terminator
    write_line(log, used, ": ", reason);
}

void note_refused_request(const char* what, const char* reason) {
    HANDLE log = open_log();
    if (!log) return;
    int used = 0;
    while (what[used] != '\0' && used < static_cast<int>(name_capacity)) {
        line[used] = what[used];
        ++used;
    }
    write_line(log, used, ": ", reason);
}

void note_engine_event(const char* what) {
    if (HANDLE log = open_log()) write_line(log, 0, "audio engine: ", what);
}

// As the player's own lines, in UTF-8: the caller's text is in the ANSI code page.
void note_caller_line(const char* text) {
    HANDLE log = open_log();
    if (!log) return;
    static wchar_t wide[note_capacity];
    int length = MultiByteToWideChar(CP_ACP, 0, text, -1, wide, note_capacity);
    int used = length > 0 ? WideCharToMultiByte(CP_UTF8, 0, wide, -1, line, sizeof line - 256, nullptr, nullptr) : 0;
    if (used > 0) --used;  // the terminator
    write_line(log, used, "", "");
}

caller_id caller_of(const void* return_address) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(return_address), &module))
        return 0;
    return reinterpret_cast<caller_id>(module);
}

std::uint32_t player_clock_ms() { return GetTickCount(); }

// Each piece through a stream of its own, opened with START and END: ADPCM
// blocks and G.711 bytes decode alone, so no state is carried between pieces.
const char* decode_to_pcm(const wav_layout& layout, const std::uint8_t* blocks, std::size_t block_bytes,
                          std::uint8_t* into, std::size_t capacity, std::size_t& produced) {
    produced = 0;
    std::uint8_t source_format[format_capacity];
    std::memcpy(source_format, layout.format, layout.format_bytes);
    auto* source = reinterpret_cast<WAVEFORMATEX*>(source_format);
    if (layout.encoding == sample_encoding::a_law || layout.encoding == sample_encoding::mu_law) {
        // What the G.711 codec checks, whatever the file's writer put there.
        source->nBlockAlign = layout.channels;
        source->nAvgBytesPerSec = layout.frames_per_second * layout.channels;
        source->cbSize = 0;
    }
    auto* pcm = reinterpret_cast<WAVEFORMATEX*>(const_cast<std::uint8_t*>(layout.playable_format));
    HACMSTREAM stream = nullptr;
    if (acmStreamOpen(&stream, nullptr, source, pcm, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) != 0)
        return "no codec decodes its encoding";
    ACMSTREAMHEADER header = {};
    header.cbStruct = sizeof header;
    header.pbSrc = const_cast<std::uint8_t*>(blocks);
    header.cbSrcLength = static_cast<DWORD>(block_bytes);
    header.pbDst = into;
    header.cbDstLength = static_cast<DWORD>(capacity);
    const char* failure = nullptr;
    if (acmStreamPrepareHeader(stream, &header, 0) != 0) {
        failure = "the codec refuses its samples";
    } else {
        if (acmStreamConvert(stream, &header, ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_START |
                                                  ACM_STREAMCONVERTF_END) != 0)
            failure = "the codec cannot decode its samples";
        else
            produced = header.cbDstLengthUsed;
        acmStreamUnprepareHeader(stream, &header, 0);
    }
    acmStreamClose(stream, 0);
    return failure;
}

/*
 * Measures elapsed time by how much audio a growing capture on disk holds, and finds where sound
 * begins in it. The numbered files are treated as one run of bytes in order, so a position is an
 * offset into them laid end to end. The two waits note the size at the call, then poll the files
 * through one shared loop until enough bytes have followed. File names and sizes are looked up
 * afresh each time, while the capture's name and rate are read from the environment once and kept.
 */
#include "heard_capture.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <vector>

namespace {

constexpr ULONGLONG timeout_ms = 60000;
constexpr int sounding_level = 300;  // of 32767: well above dither, well below a tone

// Four bytes make a frame of two 16-bit samples: 48000 gives 192, and 44100 gives 176 because the
// division drops the remainder.
unsigned long long bytes_per_ms() { return capture_rate() / 1000 * 4; }

const std::wstring& capture() {
    static const std::wstring named = [] {
        wchar_t text[MAX_PATH * 4];
        DWORD length = GetEnvironmentVariableW(L"HEARD_CAPTURE", text, MAX_PATH * 4);
        // A length of zero means unset or empty, and one at or past the buffer's size means the
        // text did not fit; both give an empty name.
        return length > 0 && length < MAX_PATH * 4 ? std::wstring(text) : std::wstring();
    }();
    return named;
}

// The capture, capture.0001, ... as far as they go.
std::vector<std::wstring> capture_files() {
    std::vector<std::wstring> files;
    for (int n = 0;; ++n) {
        std::wstring path = capture();
        if (n > 0)
            path += std::wstring{L'.', wchar_t(L'0' + n / 1000 % 10), wchar_t(L'0' + n / 100 % 10),
                                 wchar_t(L'0' + n / 10 % 10), wchar_t(L'0' + n % 10)};
        // The first missing number ends the list, so files after a gap are not counted; n = 12
        // looks for ".0012".
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) break;
        files.push_back(path);
    }
    return files;
}

unsigned long long file_bytes(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    // Widened before the shift, since the high half is itself only 32 bits.
    return static_cast<unsigned long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

unsigned long long capture_bytes() {
    unsigned long long total = 0;
    for (const std::wstring& path : capture_files()) total += file_bytes(path);
    return total;
}

// Zero is a valid position, so the largest value marks absence.
constexpr unsigned long long none = ~0ull;

// Where, in bytes of the whole capture, the first frame at or after `from`
// that is not silent lies, or `none`; `from` moves past what was looked at.
unsigned long long first_sound(unsigned long long& from) {
    static std::vector<char> chunk(1 << 16);
    unsigned long long start = 0;
    for (const std::wstring& path : capture_files()) {
        const unsigned long long size = file_bytes(path);
        // `start` is where this file begins in the whole capture; files that end at or before
        // `from` are passed over unopened.
        if (from < start + size) {
            HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
            // `from` stays as it was, so the next poll looks at the same bytes again.
            if (file == INVALID_HANDLE_VALUE) return none;
            unsigned long long at = (from - start) / 4 * 4;
            LARGE_INTEGER offset;
            offset.QuadPart = static_cast<LONGLONG>(at);
            SetFilePointerEx(file, offset, nullptr, FILE_BEGIN);
            DWORD got = 0;
            while (ReadFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) && got >= 4) {
                const DWORD whole = got / 4 * 4;
                for (DWORD i = 0; i < whole; i += 2) {
                    short sample;
                    std::memcpy(&sample, chunk.data() + i, 2);
                    if (sample > sounding_level || sample < -sounding_level) {
                        CloseHandle(file);
                        // Rounded down to the frame: a loud right sample at i = 6 gives 4.
                        return start + at + i / 4 * 4;
                    }
                }
                at += whole;
                // The file may end in mid-frame while it is being written; stepping back keeps the
                // next read on a frame boundary.
                if (got != whole) SetFilePointer(file, -static_cast<LONG>(got - whole), nullptr, FILE_CURRENT);
            }
            CloseHandle(file);
        }
        start += size;
    }
    // Reached only when nothing loud was found. `start` sums the sizes taken before reading, so
    // bytes that arrived meanwhile are looked at again.
    if (start > from) from = start / 4 * 4;
    return none;
}

template <typename Reached>
std::string wait_until(Reached reached) {
    const ULONGLONG began = GetTickCount64();
    // The condition is tested before the time, so one that already holds returns at once.
    while (!reached()) {
        if (GetTickCount64() - began > timeout_ms)
            return "not reached in " + std::to_string(timeout_ms / 1000) + " s, the capture holds " +
                   std::to_string(capture_bytes() / bytes_per_ms()) + " ms";
        Sleep(5);
    }
    return {};
}

}  // namespace

bool capture_named() { return !capture().empty(); }

unsigned capture_rate() {
    static const unsigned rate = [] {
        wchar_t text[16];
        const DWORD length = GetEnvironmentVariableW(L"HEARD_CAPTURE_RATE", text, 16);
        const unsigned given = length > 0 && length < 16 ? static_cast<unsigned>(wcstoul(text, nullptr, 10)) : 0;
        // The floor also keeps bytes_per_ms() above zero, which wait_until() divides by.
        return given >= 8000 ? given : 48000u;
    }();
    return rate;
}

int capture_file_count() { return static_cast<int>(capture_files().size()); }

unsigned long long capture_byte_count() { return capture_bytes(); }

std::string capture_read(unsigned long long from) {
    std::string all;
    for (const std::wstring& path : capture_files()) {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        char chunk[1 << 16];
        DWORD got = 0;
        while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) all.append(chunk, got);
        CloseHandle(file);
        // The text is whole frames before each file is added, so this trims only that file's tail:
        // 10 bytes become 8.
        all.resize(all.size() / 4 * 4);  // each file holds whole frames
    }
    return from < all.size() ? all.substr(static_cast<std::size_t>(from)) : std::string();
}

unsigned long long capture_frames() { return capture_bytes() / 4; }

std::string wait_heard(unsigned ms) {
    const unsigned long long from = capture_bytes();
    // At 48 kHz, 100 ms is reached after 19200 more bytes.
    return wait_until([&] { return capture_bytes() - from >= ms * bytes_per_ms(); });
}

std::string wait_sounded(unsigned ms) {
    unsigned long long looked = capture_bytes();
    unsigned long long sound = none;
    return wait_until([&] {
        // Once found, the start is kept and not searched for again; until then `looked` carries
        // the progress from poll to poll. One timeout covers both the search and the frames after
        // it.
        if (sound == none) sound = first_sound(looked);
        return sound != none && capture_bytes() >= sound + ms * bytes_per_ms();
    });
}

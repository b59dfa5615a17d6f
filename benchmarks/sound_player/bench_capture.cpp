/*
 * Treats the capture files in the current folder as one long byte stream, in name order, and waits
 * on its growth or its content by polling. Positions count bytes from the start of the first file,
 * so one taken from capture_bytes stays valid when a further file appears. The files are listed
 * afresh on each poll. The waits return false once their timeout has passed.
 */
#include "bench_capture.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The capture's files in the order they were written.
std::vector<std::string> capture_files() {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("capture.raw*", &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.push_back(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
    // Directory order is not guaranteed. Sorting puts capture.raw before capture.raw.0001, as a
    // prefix sorts first.
    std::sort(names.begin(), names.end());
    return names;
}

std::uint64_t file_bytes(const std::string& name) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The first loud sample in [from, end of capture), as a capture position.
bool loud_sample_after(std::uint64_t from, std::uint64_t& at) {
    std::uint64_t start = 0;
    for (const std::string& name : capture_files()) {
        const std::uint64_t size = file_bytes(name);
        if (start + size > from) {
            // Sharing for writing lets the open succeed while the recorder still holds the file.
            HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
            if (file == INVALID_HANDLE_VALUE) return false;
            // Rounded down to an even offset so that reading starts on a whole 16-bit sample: 1001
            // becomes 1000. Files that begin after from are read from their start.
            std::uint64_t skip = from > start ? (from - start) & ~std::uint64_t(1) : 0;
            LONG high = static_cast<LONG>(skip >> 32);
            SetFilePointer(file, static_cast<LONG>(skip & 0xFFFFFFFF), &high, FILE_BEGIN);
            std::vector<short> samples((size - skip) / 2);
            DWORD got = 0;
            ReadFile(file, samples.data(), static_cast<DWORD>(samples.size() * 2), &got, nullptr);
            CloseHandle(file);
            // Goes by the bytes actually read; 300 out of 32768 is about 1% of full scale.
            for (DWORD i = 0; i < got / 2; ++i)
                if (std::abs(samples[i]) > 300) {
                    at = start + skip + 2 * std::uint64_t(i);
                    return true;
                }
        }
        start += size;
    }
    return false;
}

}  // namespace

std::uint64_t capture_bytes() {
    std::uint64_t total = 0;
    for (const std::string& name : capture_files()) total += file_bytes(name);
    return total;
}

bool wait_capture_past(std::uint64_t from, std::uint64_t bytes, unsigned timeout_ms) {
    // The unsigned difference of ticks stays right when the counter wraps around.
    const DWORD start = GetTickCount();
    while (capture_bytes() < from + bytes) {
        if (GetTickCount() - start > timeout_ms) return false;
        Sleep(1);
    }
    return true;
}

bool wait_sound_after(std::uint64_t from, unsigned timeout_ms, std::uint64_t& at) {
    const DWORD start = GetTickCount();
    while (!loud_sample_after(from, at)) {
        if (GetTickCount() - start > timeout_ms) return false;
        Sleep(1);
    }
    return true;
}

bool wait_capture_still(unsigned still_ms, unsigned timeout_ms) {
    const DWORD start = GetTickCount();
    std::uint64_t last = capture_bytes();
    DWORD last_change = GetTickCount();
    while (GetTickCount() - last_change < still_ms) {
        if (GetTickCount() - start > timeout_ms) return false;
        Sleep(20);
        const std::uint64_t now = capture_bytes();
        if (now != last) {
            last = now;
            // Any growth restarts the quiet period, while the overall timeout keeps running from
            // the first call.
            last_change = GetTickCount();
        }
    }
    return true;
}

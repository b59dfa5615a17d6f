// The machine's side of the player on Windows, all of it on the player's
// thread: files through the wide API, samples in the process heap, the
// refusal log beside the DLL, and ADPCM through the system's ACM codecs.
#include <windows.h>
#include <mmreg.h>
#include <msacm.h>

#include <cstring>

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

const char* read_sound_file(const char* path, std::uint8_t* into, std::size_t size) {
    if (!resolve(path)) return "path cannot be resolved";
    HANDLE file = open_for_reading();
    if (file == INVALID_HANDLE_VALUE) return open_failure();
    std::size_t done = 0;
    const char* failure = nullptr;
    while (done < size && !failure) {
        DWORD chunk = size - done > (1u << 24) ? (1u << 24) : static_cast<DWORD>(size - done);
        DWORD got = 0;
        if (!ReadFile(file, into + done, chunk, &got, nullptr)) failure = "read error";
        else if (got == 0) failure = "file changed while read";
        done += got;
    }
    CloseHandle(file);
    return failure;
}

void* take_sample_memory(std::size_t bytes) { return HeapAlloc(GetProcessHeap(), 0, bytes); }

void* shrink_sample_memory(void* block, std::size_t bytes) {
    void* smaller = HeapReAlloc(GetProcessHeap(), HEAP_REALLOC_IN_PLACE_ONLY, block, bytes ? bytes : 1);
    return smaller ? smaller : block;
}

void give_back_sample_memory(void* block) {
    if (block) HeapFree(GetProcessHeap(), 0, block);
}

void note_refused_file(const char* path, const char* reason) {
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&note_refused_file), &self))
        return;
    DWORD length = GetModuleFileNameW(self, folder, long_path - 16);
    if (length == 0 || length >= long_path - 16) return;
    while (length > 0 && folder[length - 1] != L'\\') --length;
    std::memcpy(folder + length, L"GaugeSound.log", sizeof L"GaugeSound.log");
    // Only a log that the maker made is written to.
    HANDLE log = CreateFileW(folder, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) return;
    static char line[long_path * 3 + 256];
    int used = 0;
    if (resolve(path))
        used = WideCharToMultiByte(CP_UTF8, 0, resolved, -1, line, sizeof line - 256, nullptr, nullptr);
    if (used > 0) --used;  // the terminator
    const char* parts[] = {": ", reason, "\r\n"};
    for (const char* part : parts) {
        std::size_t n = std::strlen(part);
        std::memcpy(line + used, part, n);
        used += static_cast<int>(n);
    }
    DWORD written = 0;
    WriteFile(log, line, static_cast<DWORD>(used), &written, nullptr);
    CloseHandle(log);
}

std::uint32_t player_clock_ms() { return GetTickCount(); }

const char* decode_to_pcm(const wav_layout& layout, const std::uint8_t* data, decoded_samples& out) {
    WAVEFORMATEX pcm = {};
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    pcm.nChannels = layout.channels;
    pcm.nSamplesPerSec = layout.frames_per_second;
    pcm.wBitsPerSample = 16;
    pcm.nBlockAlign = static_cast<WORD>(layout.channels * 2);
    pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;
    HACMSTREAM stream = nullptr;
    auto* source = reinterpret_cast<WAVEFORMATEX*>(const_cast<std::uint8_t*>(layout.format));
    if (acmStreamOpen(&stream, nullptr, source, &pcm, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) != 0)
        return "no codec decodes its ADPCM";
    DWORD source_bytes = static_cast<DWORD>(layout.data_bytes);
    DWORD most = 0;
    const char* failure = nullptr;
    if (acmStreamSize(stream, source_bytes, &most, ACM_STREAMSIZEF_SOURCE) != 0 || most == 0) {
        failure = "the codec cannot size its ADPCM";
    } else if (!(out.samples = static_cast<std::uint8_t*>(take_sample_memory(most)))) {
        failure = "out of memory";
    } else {
        ACMSTREAMHEADER header = {};
        header.cbStruct = sizeof header;
        header.pbSrc = const_cast<std::uint8_t*>(data);
        header.cbSrcLength = source_bytes;
        header.pbDst = out.samples;
        header.cbDstLength = most;
        if (acmStreamPrepareHeader(stream, &header, 0) != 0) {
            failure = "the codec refuses its ADPCM";
        } else {
            if (acmStreamConvert(stream, &header, ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_START |
                                                      ACM_STREAMCONVERTF_END) != 0 ||
                header.cbDstLengthUsed == 0)
                failure = "the codec cannot decode its ADPCM";
            out.sample_bytes = header.cbDstLengthUsed - header.cbDstLengthUsed % pcm.nBlockAlign;
            acmStreamUnprepareHeader(stream, &header, 0);
        }
        if (failure) {
            give_back_sample_memory(out.samples);
            out.samples = nullptr;
        } else {
            out.samples = static_cast<std::uint8_t*>(shrink_sample_memory(out.samples, out.sample_bytes));
            std::memcpy(out.format, &pcm, sizeof pcm);
            out.format_bytes = sizeof pcm;
        }
    }
    acmStreamClose(stream, 0);
    return failure;
}

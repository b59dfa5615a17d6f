// A process that uses GaugeSound.dll as other gauges do, step by step from
// its command line, and checks around every call that the caller's x87
// control word and MXCSR are as they were.
//   player_host DLL STEP...
//   load                   LoadLibraryW(DLL)
//   free                   FreeLibrary of the handle the last load gave
//   play PATH NAME MODE    GaugePlaySound; NAME "-" is the empty name
//   stop NAME              GaugeStopSound
//   terminate              TerminateSounds
//   wait MS                Sleep: for the player's own timers alone
//   heard MS               waits until the capture has grown by MS ms of frames
//   sounded MS             waits until the capture holds a sound that began
//                          after the step did, and MS ms of frames past its start
//   mark                   prints how many frames the capture holds
//   threads                prints how many threads the process has
//   copy FROM TO           replaces a file, as a maker who edits a sound does
//   attach DLL             LoadLibraryW of another module, kept to the end
//   exit                   ExitProcess at once, whatever sounds
// The capture is the file PLAYER_HOST_CAPTURE names, the one ALSA's file PCM
// writes (48 kHz, stereo, 16-bit) with the numbered files it begins each time
// the device is opened again: what the mixer has produced is the one clock
// that a busy machine cannot put out of step with what is judged.
// At the end it prints whether the DLL is still mapped. Exit status 0, or
// 1 with a line "FAILED: ..." on standard output.
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using play_fn = void(__cdecl*)(const char*, const char*, int);
using stop_fn = void(__cdecl*)(const char*);
using terminate_fn = void(__cdecl*)();

std::wstring dll;
HMODULE module = nullptr;

[[noreturn]] void fail(const std::string& why) {
    std::printf("FAILED: %s\n", why.c_str());
    std::fflush(stdout);
    ExitProcess(1);
}

unsigned short control_word() {
    unsigned short word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

unsigned mxcsr() {
    unsigned value;
    asm volatile("stmxcsr %0" : "=m"(value));
    return value;
}

// A call through a freshly looked-up export, as a gauge that binds at every
// update makes it.
template <typename Call>
void guarded(const char* name, Call call) {
    HMODULE loaded = GetModuleHandleW(dll.c_str());
    if (!loaded) fail(std::string(name) + ": the DLL is not loaded");
    FARPROC entry = GetProcAddress(loaded, name);
    if (!entry) fail(std::string(name) + ": no such export");
    // An uncommon caller state, so that a change is seen.
    unsigned short word = 0x037F;
    asm volatile("fldcw %0" ::"m"(word));
    unsigned csr = 0x1F80 | 0x6000;  // all masked, round toward zero
    asm volatile("ldmxcsr %0" ::"m"(csr));
    call(entry);
    if (control_word() != 0x037F) fail(std::string(name) + ": x87 control word changed");
    if ((mxcsr() & ~0x3Fu) != (csr & ~0x3Fu)) fail(std::string(name) + ": MXCSR changed");
}

int thread_count() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    CloseHandle(snapshot);
    return count;
}

// --- the capture ---------------------------------------------------------------

constexpr unsigned long long bytes_per_ms = 48 * 4;
constexpr DWORD capture_timeout_ms = 60000;  // a mixer that stopped, not a slow one
constexpr int sounding_level = 300;          // of 32767: well above dither, well below a tone

std::wstring capture;

// capture, capture.0001, ... as far as they go.
std::vector<std::wstring> capture_files() {
    if (capture.empty()) fail("no capture: PLAYER_HOST_CAPTURE is not set");
    std::vector<std::wstring> files;
    for (int n = 0;; ++n) {
        std::wstring path = capture;
        if (n > 0) path += std::wstring{L'.', wchar_t(L'0' + n / 1000 % 10), wchar_t(L'0' + n / 100 % 10),
                                        wchar_t(L'0' + n / 10 % 10), wchar_t(L'0' + n % 10)};
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) break;
        files.push_back(path);
    }
    return files;
}

unsigned long long file_bytes(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return static_cast<unsigned long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

unsigned long long capture_bytes() {
    unsigned long long total = 0;
    for (const std::wstring& path : capture_files()) total += file_bytes(path);
    return total;
}

// Where, in bytes of the whole capture, the first frame at or after `from`
// that is not silent lies; ~0ull where there is none yet, and `from` moves
// past what was looked at.
unsigned long long first_sound(unsigned long long& from) {
    unsigned long long start = 0;
    static std::vector<char> chunk(1 << 16);
    for (const std::wstring& path : capture_files()) {
        const unsigned long long size = file_bytes(path);
        if (from < start + size) {
            HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
            if (file == INVALID_HANDLE_VALUE) fail("cannot read the capture");
            unsigned long long at = (from - start) / 4 * 4;
            LARGE_INTEGER offset;
            offset.QuadPart = static_cast<LONGLONG>(at);
            SetFilePointerEx(file, offset, nullptr, FILE_BEGIN);
            DWORD got = 0;
            while (ReadFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) && got >= 4) {
                for (DWORD i = 0; i + 1 < got / 4 * 4; i += 2) {
                    short sample;
                    std::memcpy(&sample, chunk.data() + i, 2);
                    if (sample > sounding_level || sample < -sounding_level) {
                        CloseHandle(file);
                        return start + at + i / 4 * 4;
                    }
                }
                at += got / 4 * 4;
                if (got % 4) SetFilePointer(file, -static_cast<LONG>(got % 4), nullptr, FILE_CURRENT);
            }
            CloseHandle(file);
        }
        start += size;
    }
    if (start > from) from = start / 4 * 4;
    return ~0ull;
}

// Waits until `reached` holds, or fails loudly after the timeout.
template <typename Reached>
void wait_for_capture(const std::string& step, Reached reached) {
    const ULONGLONG began = GetTickCount64();
    while (!reached()) {
        if (GetTickCount64() - began > capture_timeout_ms)
            fail(step + ": not reached in " + std::to_string(capture_timeout_ms / 1000) + " s, the capture holds " +
                 std::to_string(capture_bytes() / bytes_per_ms) + " ms");
        Sleep(5);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) fail("usage: player_host DLL STEP...");
    // Paths of files in UTF-16, as given; the player's own arguments in the
    // ANSI code page, as a gauge passes them.
    int wide_count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wide_count);
    if (!wide || wide_count != argc) fail("cannot read the command line");
    dll = wide[1];
    wchar_t named[MAX_PATH * 4];
    DWORD named_length = GetEnvironmentVariableW(L"PLAYER_HOST_CAPTURE", named, MAX_PATH * 4);
    if (named_length > 0 && named_length < MAX_PATH * 4) capture = named;
    for (int i = 2; i < argc; ++i) {
        const std::string step = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) fail(step + ": argument missing");
            return argv[++i];
        };
        if (step == "load") {
            module = LoadLibraryW(dll.c_str());
            if (!module) fail("load: error " + std::to_string(GetLastError()));
        } else if (step == "free") {
            FreeLibrary(module);
        } else if (step == "play") {
            const char* path = next();
            const char* name = next();
            int mode = std::atoi(next());
            if (std::strcmp(name, "-") == 0) name = "";
            guarded("GaugePlaySound", [&](FARPROC f) { reinterpret_cast<play_fn>(f)(path, name, mode); });
        } else if (step == "stop") {
            const char* name = next();
            guarded("GaugeStopSound", [&](FARPROC f) { reinterpret_cast<stop_fn>(f)(name); });
        } else if (step == "terminate") {
            guarded("TerminateSounds", [&](FARPROC f) { reinterpret_cast<terminate_fn>(f)(); });
        } else if (step == "wait") {
            Sleep(static_cast<DWORD>(std::atoi(next())));
        } else if (step == "heard") {
            const unsigned long long ms = std::strtoull(next(), nullptr, 10);
            const unsigned long long from = capture_bytes();
            wait_for_capture(step + " " + argv[i], [&] { return capture_bytes() - from >= ms * bytes_per_ms; });
        } else if (step == "sounded") {
            const unsigned long long ms = std::strtoull(next(), nullptr, 10);
            unsigned long long looked = capture_bytes();
            unsigned long long sound = ~0ull;
            wait_for_capture(step + " " + argv[i], [&] {
                if (sound == ~0ull) sound = first_sound(looked);
                return sound != ~0ull && capture_bytes() >= sound + ms * bytes_per_ms;
            });
        } else if (step == "mark") {
            std::printf("capture: %llu frames\n", capture_bytes() / 4);
            std::fflush(stdout);
        } else if (step == "copy") {
            next();
            next();
            if (!CopyFileW(wide[i - 1], wide[i], FALSE)) fail("copy: error " + std::to_string(GetLastError()));
        } else if (step == "attach") {
            next();
            if (!LoadLibraryW(wide[i])) fail("attach: error " + std::to_string(GetLastError()));
        } else if (step == "exit") {
            std::printf("exiting\n");
            std::fflush(stdout);
            ExitProcess(0);
        } else if (step == "threads") {
            std::printf("threads: %d\n", thread_count());
        } else {
            fail("unknown step " + step);
        }
    }
    std::printf("mapped at the end: %s\n", GetModuleHandleW(dll.c_str()) ? "yes" : "no");
    std::fflush(stdout);
    return 0;
}

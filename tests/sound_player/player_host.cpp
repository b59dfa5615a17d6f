// A process that uses GaugeSound.dll as other gauges do, step by step from
// its command line, and checks around every call that the caller's x87
// control word and MXCSR are as they were.
//   player_host DLL STEP...
//   load                   LoadLibraryW(DLL)
//   free                   FreeLibrary of the handle the last load gave
//   play PATH NAME MODE    GaugePlaySound; NAME "-" is the empty name
//   stop NAME              GaugeStopSound
//   terminate              TerminateSounds
//   play_at PATH NAME MODE LEVEL  GaugePlaySoundAtLevel
//   level NAME LEVEL       GaugeSetSoundLevel
//   caller_level LEVEL     GaugeSetCallerLevel
//   pause, resume          GaugePauseSounds, GaugeResumeSounds
//   note TEXT              GaugeSoundNote
//   other_play PATH NAME MODE, other_pause, other_resume, other_level LEVEL
//                          the same calls made by second_caller.dll, which
//                          an attach step loaded: another caller's
//   wait MS                Sleep: for the player's own timers alone
//   heard MS               waits until the capture has grown by MS ms of frames
//   sounded MS             waits until the capture holds a sound that began
//                          after the step did, and MS ms of frames past its start
//   mark                   prints how many frames the capture holds, before a
//                          switch that ends in silence (a stop, a replacement)
//   mark_on                the same before one where sound goes on (a restart)
//   threads                prints how many threads the process has
//   copy FROM TO           replaces a file, as a maker who edits a sound does
//   rename FROM TO         puts FROM in TO's place, as an editor that saves
//                          to a new file and renames it over the old one
//   delete PATH            deletes a file
//   attach DLL             LoadLibraryW of another module, kept to the end
//   exit                   ExitProcess at once, whatever sounds
//   memory                 prints the process's peak working set and its
//                          private memory, in bytes
// The capture is the one heard_capture.h describes.
// At the end it prints whether the DLL is still mapped. Exit status 0, or
// 1 with a line "FAILED: ..." on standard output.
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gauge_sound_api.h"
#include "heard_capture.h"
#include "process_figures.h"

namespace {

// GetProcAddress gives every export one type; through void (*)() it takes
// the export's own without a cast between unrelated function types.
template <class function>
function as_export(FARPROC entry) {
    return reinterpret_cast<function>(reinterpret_cast<void (*)()>(entry));
}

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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) fail("usage: player_host DLL STEP...");
    // Paths of files in UTF-16, as given; the player's own arguments in the
    // ANSI code page, as a gauge passes them.
    int wide_count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wide_count);
    if (!wide || wide_count != argc) fail("cannot read the command line");
    dll = wide[1];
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
            guarded("GaugePlaySound", [&](FARPROC f) { as_export<gauge_play_sound_fn>(f)(path, name, mode); });
        } else if (step == "stop") {
            const char* name = next();
            guarded("GaugeStopSound", [&](FARPROC f) { as_export<gauge_stop_sound_fn>(f)(name); });
        } else if (step == "terminate") {
            guarded("TerminateSounds", [&](FARPROC f) { as_export<terminate_sounds_fn>(f)(); });
        } else if (step == "play_at") {
            const char* path = next();
            const char* name = next();
            int mode = std::atoi(next());
            int level = std::atoi(next());
            if (std::strcmp(name, "-") == 0) name = "";
            guarded("GaugePlaySoundAtLevel",
                    [&](FARPROC f) { as_export<gauge_play_sound_at_level_fn>(f)(path, name, mode, level); });
        } else if (step == "level") {
            const char* name = next();
            int level = std::atoi(next());
            guarded("GaugeSetSoundLevel", [&](FARPROC f) { as_export<gauge_set_sound_level_fn>(f)(name, level); });
        } else if (step == "caller_level") {
            int level = std::atoi(next());
            guarded("GaugeSetCallerLevel", [&](FARPROC f) { as_export<gauge_set_caller_level_fn>(f)(level); });
        } else if (step == "pause") {
            guarded("GaugePauseSounds", [&](FARPROC f) { as_export<gauge_pause_sounds_fn>(f)(); });
        } else if (step == "resume") {
            guarded("GaugeResumeSounds", [&](FARPROC f) { as_export<gauge_resume_sounds_fn>(f)(); });
        } else if (step == "note") {
            const char* text = next();
            guarded("GaugeSoundNote", [&](FARPROC f) { as_export<gauge_sound_note_fn>(f)(text); });
        } else if (step.rfind("other_", 0) == 0) {
            HMODULE other = GetModuleHandleW(L"second_caller.dll");
            if (!other) fail(step + ": second_caller.dll is not attached");
            auto entry = [&](const char* name) {
                FARPROC f = GetProcAddress(other, name);
                if (!f) fail(step + ": no " + name);
                return f;
            };
            bool called = false;
            if (step == "other_play") {
                const char* path = next();
                const char* name = next();
                int mode = std::atoi(next());
                if (std::strcmp(name, "-") == 0) name = "";
                called = as_export<bool (*)(const char*, const char*, int)>(entry("second_play"))(path, name, mode);
            } else if (step == "other_pause" || step == "other_resume") {
                called = as_export<bool (*)(bool)>(entry("second_pause"))(step == "other_pause");
            } else if (step == "other_level") {
                called = as_export<bool (*)(int)>(entry("second_caller_level"))(std::atoi(next()));
            } else {
                fail("unknown step " + step);
            }
            if (!called) fail(step + ": the player lacks the call");
        } else if (step == "wait") {
            Sleep(static_cast<DWORD>(std::atoi(next())));
        } else if (step == "heard" || step == "sounded") {
            const char* ms = next();
            if (!capture_named()) fail(step + ": no capture, HEARD_CAPTURE is not set");
            const unsigned count = static_cast<unsigned>(std::strtoul(ms, nullptr, 10));
            const std::string failure = step == "heard" ? wait_heard(count) : wait_sounded(count);
            if (!failure.empty()) fail(step + " " + ms + ": " + failure);
        } else if (step == "mark" || step == "mark_on") {
            std::printf("capture: %llu frames%s\n", capture_frames(), step == "mark_on" ? ", sound goes on" : "");
            std::fflush(stdout);
        } else if (step == "copy") {
            next();
            next();
            if (!CopyFileW(wide[i - 1], wide[i], FALSE)) fail("copy: error " + std::to_string(GetLastError()));
        } else if (step == "rename") {
            next();
            next();
            if (!MoveFileExW(wide[i - 1], wide[i], MOVEFILE_REPLACE_EXISTING))
                fail("rename: error " + std::to_string(GetLastError()));
        } else if (step == "delete") {
            next();
            if (!DeleteFileW(wide[i])) fail("delete: error " + std::to_string(GetLastError()));
        } else if (step == "attach") {
            next();
            if (!LoadLibraryW(wide[i])) fail("attach: error " + std::to_string(GetLastError()));
        } else if (step == "exit") {
            std::printf("exiting\n");
            std::fflush(stdout);
            ExitProcess(0);
        } else if (step == "memory") {
            PROCESS_MEMORY_COUNTERS counters = {};
            counters.cb = sizeof counters;
            if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
                fail("memory: error " + std::to_string(GetLastError()));
            std::printf("memory: %lu\n", static_cast<unsigned long>(counters.PeakWorkingSetSize));
            // The commit charge: the private memory committed to the process
            // (Wine leaves the _EX form's PrivateUsage, the same figure, at 0).
            std::printf("private memory: %lu\n", static_cast<unsigned long>(counters.PagefileUsage));
        } else if (step == "threads") {
            std::printf("threads: %d\n", process_thread_count());
        } else {
            fail("unknown step " + step);
        }
    }
    std::printf("mapped at the end: %s\n", GetModuleHandleW(dll.c_str()) ? "yes" : "no");
    std::fflush(stdout);
    return 0;
}

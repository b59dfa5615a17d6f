// GaugeSound.dll's three exports and the player's thread. A call copies its
// request into the queue, wakes the thread and returns: the thread does all
// the file, codec, COM and engine work. The thread ends after a few seconds
// of quiet and is made again at the next request; the DLL pins itself in
// the process at its first request, so that no FreeLibrary of anybody's can
// unmap the code that thread runs.
#include <windows.h>

#include "player_rules.h"
#include "player_thread_win32.h"
#include "request_queue.h"

namespace {

constexpr DWORD tick_ms = 10;     // how often ended and faded voices are looked for
constexpr DWORD quiet_ms = 3000;  // silence after which the thread and engine go

// Under `lock`. A condition variable, not an event, wakes the thread: waking
// it makes no system call where nobody waits, and none to a server under Wine.
SRWLOCK lock = SRWLOCK_INIT;
CONDITION_VARIABLE wake = CONDITION_VARIABLE_INIT;
request_queue waiting;
bool thread_running = false;
HANDLE running_thread = nullptr;
HANDLE ended_thread = nullptr;  // may still be closing its engine

bool pinned = false;

// The player's thread alone.
player_state player;
player_request taken;

bool take_request() {
    AcquireSRWLockExclusive(&lock);
    bool got = pop_request(waiting, taken);
    ReleaseSRWLockExclusive(&lock);
    return got;
}

}  // namespace

// The engine's callbacks: the thread looks at the engine when it wakes.
void wake_player_thread() { WakeConditionVariable(&wake); }

bool take_urgent_request(player_request& request) {
    AcquireSRWLockExclusive(&lock);
    const bool urgent = waiting.count > 0 && waiting.slots[waiting.first].kind != request_kind::play &&
                        pop_request(waiting, request);
    ReleaseSRWLockExclusive(&lock);
    return urgent;
}

namespace {

// Returns at the next request, or after `ms` when none comes.
void wait_for_request(DWORD ms) {
    AcquireSRWLockExclusive(&lock);
    if (waiting.count == 0 && ms != 0) SleepConditionVariableSRW(&wake, &lock, ms, 0);
    ReleaseSRWLockExclusive(&lock);
}

// Ends the thread when nothing waits; a request that came meanwhile keeps it.
bool leave_if_idle() {
    AcquireSRWLockExclusive(&lock);
    bool idle = waiting.count == 0;
    if (idle) {
        thread_running = false;
        ended_thread = running_thread;
        running_thread = nullptr;
    }
    ReleaseSRWLockExclusive(&lock);
    return idle;
}

DWORD WINAPI run_player(void* previous_thread) {
    // The state is the last thread's until it has closed its engine.
    if (previous_thread) {
        WaitForSingleObject(previous_thread, INFINITE);
        CloseHandle(previous_thread);
    }
    HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    DWORD quiet_since = GetTickCount();
    bool sounding = false;
    for (;;) {
        // Voices that only repeat need no watching until the next request.
        DWORD quiet_for = GetTickCount() - quiet_since;
        DWORD wait = !sounding ? (quiet_for < quiet_ms ? quiet_ms - quiet_for : 0)
                               : (voices_to_watch(player) ? tick_ms : INFINITE);
        wait_for_request(wait);
        bool requested = false;
        while (take_request()) {
            requested = true;
            apply_request(player, taken);
        }
        sounding = advance_voices(player);
        if (requested || sounding) {
            quiet_since = GetTickCount();
        } else if (GetTickCount() - quiet_since >= quiet_ms && leave_if_idle()) {
            break;
        }
    }
    close_player(player);
    if (SUCCEEDED(com)) CoUninitialize();
    return 0;
}

// Under `lock`, before the first thread is made: from then on the DLL
// stays mapped until the process ends, whoever frees it.
void pin_self() {
    if (pinned) return;
    HMODULE self = nullptr;
    pinned = GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                                reinterpret_cast<LPCWSTR>(&pin_self), &self) != 0;
}

void hand_over(const player_request& request) {
    AcquireSRWLockExclusive(&lock);
    pin_self();
    if (pinned && push_request(waiting, request) && !thread_running) {
        HANDLE thread = CreateThread(nullptr, 0, run_player, ended_thread, 0, nullptr);
        if (thread) {
            ended_thread = nullptr;
            running_thread = thread;
            thread_running = true;
        }
    }
    ReleaseSRWLockExclusive(&lock);
    WakeConditionVariable(&wake);
}

}  // namespace

extern "C" {

void GaugePlaySound(const char* wav_path, const char* sound_name, int mode) {
    player_request request;
    if (make_play_request(wav_path, sound_name, mode, request)) hand_over(request);
}

void GaugeStopSound(const char* sound_name) {
    player_request request;
    if (make_stop_request(sound_name, request)) hand_over(request);
}

void TerminateSounds(void) {
    player_request request;
    make_terminate_request(request);
    hand_over(request);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}

}  // extern "C"

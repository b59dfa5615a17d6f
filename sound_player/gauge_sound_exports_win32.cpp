// GaugeSound.dll's three exports and the player's thread. A call copies its
// request into the queue, wakes the thread and returns: the thread does all
// the file, codec, COM and engine work. The thread ends after a few seconds
// of quiet and is made again at the next request; the DLL pins itself in
// the process as it is loaded, so that no FreeLibrary of anybody's can
// unmap the code that thread runs.
//
// No call waits on the lock for more than about 2 ms: at process exit the
// system kills the player's thread wherever it is, perhaps holding the lock,
// and a gauge that stops its sounds from its own DllMain must still return.
// A request that cannot get the lock, or finds the queue full, is dropped
// and counted, and the thread logs how many at its next turn. The engine's
// callbacks wake the thread through a flag that its wait looks at, so that
// no wake is lost however long it sleeps.
#include <windows.h>

#include "gauge_sound_api.h"
#include "player_rules.h"
#include "player_thread_win32.h"
#include "request_queue.h"

namespace {

constexpr DWORD tick_ms = 10;     // how often ended and faded voices are looked for
constexpr DWORD quiet_ms = 3000;  // silence after which the thread and engine go
constexpr LONGLONG lock_patience_per_second = 500;  // 1/500 s: 2 ms

// Under `lock`. A condition variable, not an event, wakes the thread: waking
// it makes no system call where nobody waits, and none to a server under Wine.
SRWLOCK lock = SRWLOCK_INIT;
CONDITION_VARIABLE wake = CONDITION_VARIABLE_INIT;
request_queue waiting;
bool thread_running = false;
HANDLE running_thread = nullptr;
HANDLE ended_thread = nullptr;  // may still be closing its engine
char dropped_path[path_capacity] = {};  // the last play dropped for a full queue
// Interlocked, from any thread; the thread reads them under `lock`.
volatile LONG engine_woke = 0;
volatile LONG dropped = 0;  // requests dropped since the thread last logged them

// Set once, as the DLL is loaded or the process ends.
bool pinned = false;
volatile LONG process_ending = 0;

// The player's thread alone.
player_state player;
player_request taken;

// The lock, or false after about 2 ms: its holders keep it for a copy or
// two, so a lock held longer belongs to a thread that process exit killed.
bool lock_briefly() {
    if (TryAcquireSRWLockExclusive(&lock)) return true;
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (unsigned tries = 0;; ++tries) {
        // A holder that was preempted on this processor runs again at a yield.
        if (tries < 64) YieldProcessor();
        else SwitchToThread();
        if (TryAcquireSRWLockExclusive(&lock)) return true;
        QueryPerformanceCounter(&now);
        if ((now.QuadPart - start.QuadPart) * lock_patience_per_second > frequency.QuadPart) return false;
    }
}

bool take_request() {
    AcquireSRWLockExclusive(&lock);
    bool got = pop_request(waiting, taken);
    ReleaseSRWLockExclusive(&lock);
    return got;
}

// Returns at the next request or engine event, or after `ms` when none
// comes; true when the engine asked to be looked at.
bool wait_for_request(DWORD ms) {
    AcquireSRWLockExclusive(&lock);
    if (waiting.count == 0 && engine_woke == 0 && ms != 0) SleepConditionVariableSRW(&wake, &lock, ms, 0);
    bool woke = InterlockedExchange(&engine_woke, 0) != 0;
    ReleaseSRWLockExclusive(&lock);
    return woke;
}

// Ends the thread when nothing waits; a request that came meanwhile keeps it.
bool leave_if_idle() {
    AcquireSRWLockExclusive(&lock);
    bool idle = waiting.count == 0 && engine_woke == 0;
    if (idle) {
        thread_running = false;
        ended_thread = running_thread;
        running_thread = nullptr;
    }
    ReleaseSRWLockExclusive(&lock);
    return idle;
}

// "N requests dropped", logged against the last play among them; drops of
// stops alone have no file to name and are counted into the next line.
void log_dropped() {
    if (dropped == 0) return;
    static char path[path_capacity];
    AcquireSRWLockExclusive(&lock);
    for (std::size_t i = 0; i < path_capacity; ++i) path[i] = dropped_path[i];
    dropped_path[0] = '\0';
    ReleaseSRWLockExclusive(&lock);
    if (path[0] == '\0') return;
    LONG count = InterlockedExchange(&dropped, 0);
    static char reason[64];
    const char head[] = "not heard: ";
    const char tail[] = " requests dropped, the player was busy";
    std::size_t used = 0;
    for (const char* c = head; *c; ++c) reason[used++] = *c;
    char digits[12];
    std::size_t n = 0;
    do digits[n++] = static_cast<char>('0' + count % 10); while ((count /= 10) > 0 && n < sizeof digits);
    while (n > 0) reason[used++] = digits[--n];
    for (const char* c = tail; *c && used + 1 < sizeof reason; ++c) reason[used++] = *c;
    reason[used] = '\0';
    note_refused_file(path, reason);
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
        // Voices that only repeat need no watching until the next request
        // or the engine's own call.
        DWORD quiet_for = GetTickCount() - quiet_since;
        DWORD wait = !sounding ? (quiet_for < quiet_ms ? quiet_ms - quiet_for : 0)
                               : (voices_to_watch(player) ? tick_ms : INFINITE);
        bool woke = wait_for_request(wait);
        bool requested = false;
        while (take_request()) {
            requested = true;
            apply_request(player, taken);
        }
        log_dropped();
        sounding = advance_voices(player);
        if (requested || sounding || woke) {
            quiet_since = GetTickCount();
        } else if (GetTickCount() - quiet_since >= quiet_ms && leave_if_idle()) {
            break;
        }
    }
    close_player(player);
    if (SUCCEEDED(com)) CoUninitialize();
    return 0;
}

void drop(const player_request& request) {
    InterlockedIncrement(&dropped);
    if (request.kind == request_kind::play)
        for (std::size_t i = 0; i < path_capacity && (dropped_path[i] = request.path[i]) != '\0'; ++i) {}
}

void hand_over(const player_request& request) {
    if (process_ending || !pinned) return;
    if (!lock_briefly()) {
        InterlockedIncrement(&dropped);
        return;
    }
    // Without a thread nothing sounds: a stop has nothing to do, and needs
    // no thread made for it (at process exit least of all).
    if (!thread_running && request.kind != request_kind::play) {
        ReleaseSRWLockExclusive(&lock);
        return;
    }
    // A stop of all stops whatever waits before it: none of that starts,
    // not even for the moment before the stop is taken.
    if (request.kind == request_kind::terminate) waiting.count = 0;
    if (!push_request(waiting, request)) {
        drop(request);
    } else if (!thread_running) {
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

// The flag is set before the lock is taken and let go: the thread either
// sees it before it sleeps or is asleep already when the wake comes.
void wake_player_thread() {
    InterlockedExchange(&engine_woke, 1);
    if (lock_briefly()) ReleaseSRWLockExclusive(&lock);
    WakeConditionVariable(&wake);
}

bool take_urgent_request(player_request& request) {
    AcquireSRWLockExclusive(&lock);
    bool urgent = waiting.count > 0 && waiting.slots[waiting.first].kind != request_kind::play;
    if (urgent) pop_request(waiting, request);
    ReleaseSRWLockExclusive(&lock);
    return urgent;
}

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

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        // Pinned from the start, so that the first request is as safe as
        // any: from here the DLL stays mapped until the process ends. A
        // kernel32 call that takes the loader lock, which the loader holds
        // for us already.
        HMODULE self = nullptr;
        pinned = GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                                    reinterpret_cast<LPCWSTR>(&hand_over), &self) != 0;
    } else if (reason == DLL_PROCESS_DETACH && reserved != nullptr) {
        // Process exit: the thread is gone, and the calls of detaching
        // gauges after this one return at once.
        InterlockedExchange(&process_ending, 1);
    }
    return TRUE;
}

}  // extern "C"

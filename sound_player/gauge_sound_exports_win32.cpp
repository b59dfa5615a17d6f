// GaugeSound.dll's exports and the player's thread. A call copies its
// request into the queue, wakes the thread and returns: the thread does all
// the file, codec, COM and engine work. The thread ends after a few seconds
// of quiet and is made again at the next request; the DLL pins itself in
// the process as it is loaded, so that no FreeLibrary of anybody's can
// unmap the code that thread runs.
//
// No call waits on the lock for more than about 2 ms: at process exit the
// system kills the player's thread wherever it is, perhaps holding the lock,
// and a gauge that stops its sounds from its own DllMain must still return.
// A stop or terminate that cannot get the lock goes into the mailbox, which
// takes no lock, and is done at the thread's next turn; a play that cannot
// get the lock is posted there to be logged with its file, and one that
// finds the queue full is counted against its file and logged so. The engine's callbacks wake the thread through a
// flag that its wait looks at; a wake whose caller could not have the lock
// may find the thread not yet asleep, so while sounds play the thread never
// sleeps longer than a look at their progress (player_wait_ms).
#include <windows.h>

#include <cstring>

#include "caller_identity_win32.h"
#include "gauge_sound_api.h"
#include "player_rules.h"
#include "player_thread_win32.h"
#include "request_mailbox.h"
#include "request_queue.h"

namespace {

constexpr LONGLONG lock_patience_per_second = 500;  // 1/500 s: 2 ms

// Under `lock`. A condition variable, not an event, wakes the thread: waking
// it makes no system call where nobody waits, and none to a server under Wine.
SRWLOCK lock = SRWLOCK_INIT;
CONDITION_VARIABLE wake = CONDITION_VARIABLE_INIT;
request_queue waiting;
bool thread_running = false;
HANDLE running_thread = nullptr;
HANDLE ended_thread = nullptr;  // may still be closing its engine
// Plays the queue had no room for, by file, to be logged by the thread.
struct dropped_play {
    char path[path_capacity];
    unsigned count;
};
constexpr std::size_t dropped_files = 8;
dropped_play dropped[dropped_files];
std::size_t dropped_kinds = 0;
unsigned dropped_elsewhere = 0;  // of further files
// Interlocked, from any thread; the thread reads it under `lock`: the
// engine asked to be looked at, or mail came.
volatile LONG engine_woke = 0;
// Without the lock, from any thread.
request_mailbox mailbox;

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

// "<n> more requests: <reason>", for posts that found no room to name their file.
void note_unnamed(unsigned lost, const char* reason) {
    static char count[48];
    std::size_t used = 0;
    char digits[12];
    std::size_t n = 0;
    do digits[n++] = static_cast<char>('0' + lost % 10); while ((lost /= 10) > 0 && n < sizeof digits);
    while (n > 0) count[used++] = digits[--n];
    for (const char* c = " more requests"; *c; ++c) count[used++] = *c;
    count[used] = '\0';
    note_refused_request(count, reason);
}

// Under `lock`: a play the queue had no room for, counted against its file.
void count_dropped(const player_request& play) {
    for (std::size_t i = 0; i < dropped_kinds; ++i) {
        if (std::strcmp(dropped[i].path, play.path) == 0) {
            ++dropped[i].count;
            return;
        }
    }
    if (dropped_kinds == dropped_files) {
        ++dropped_elsewhere;
        return;
    }
    std::strcpy(dropped[dropped_kinds].path, play.path);
    dropped[dropped_kinds++].count = 1;
}

// "<file>: not heard: <n> requests dropped, the player was busy", for each
// file the queue had no room for.
void log_dropped() {
    static dropped_play taken_drops[dropped_files];
    AcquireSRWLockExclusive(&lock);
    const std::size_t kinds = dropped_kinds;
    for (std::size_t i = 0; i < kinds; ++i) taken_drops[i] = dropped[i];
    const unsigned elsewhere = dropped_elsewhere;
    dropped_kinds = 0;
    dropped_elsewhere = 0;
    ReleaseSRWLockExclusive(&lock);
    static char reason[80];
    for (std::size_t i = 0; i < kinds; ++i) {
        std::size_t used = 0;
        for (const char* c = "not heard: "; *c; ++c) reason[used++] = *c;
        char digits[12];
        std::size_t n = 0;
        unsigned count = taken_drops[i].count;
        do digits[n++] = static_cast<char>('0' + count % 10); while ((count /= 10) > 0 && n < sizeof digits);
        while (n > 0) reason[used++] = digits[--n];
        for (const char* c = " requests dropped, the player was busy"; *c; ++c) reason[used++] = *c;
        reason[used] = '\0';
        note_refused_file(taken_drops[i].path, reason);
    }
    if (elsewhere) note_unnamed(elsewhere, "not heard: dropped, the player was busy");
}

// What the mailbox holds: stops and terminates are done, plays that were
// not queued are logged.
void read_mail() {
    static player_request letter;
    const char* not_heard = nullptr;
    while (take_letter(mailbox, letter, not_heard)) {
        if (not_heard) note_refused_file(letter.path, not_heard);
        else apply_request(player, letter);
    }
    if (std::uint32_t lost = take_lost_posts(mailbox)) note_unnamed(lost, player_was_busy);
    log_dropped();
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
        bool woke = wait_for_request(player_wait_ms(sounding, sounding && voices_to_watch(player),
                                                    GetTickCount() - quiet_since));
        bool requested = false;
        while (take_request()) {
            requested = true;
            apply_request(player, taken);
            feed_streams(player);  // a play that took long to read must not starve them
        }
        read_mail();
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

void hand_over(const player_request& request) {
    if (process_ending || !pinned) return;
    if (!lock_briefly()) {
        post_request(mailbox, request, request.kind == request_kind::play ? player_was_busy : nullptr);
        InterlockedExchange(&engine_woke, 1);  // the thread looks at its mail before it sleeps
        WakeConditionVariable(&wake);
        return;
    }
    // Without a thread nothing sounds: a stop or a level for a name has
    // nothing to do, and needs no thread made for it (at process exit
    // least of all). A caller's level or pause holds for its later sounds,
    // and a log line is written: those make one.
    const bool needs_thread = request.kind != request_kind::stop && request.kind != request_kind::terminate &&
                              request.kind != request_kind::level;
    if (!thread_running && !needs_thread) {
        ReleaseSRWLockExclusive(&lock);
        return;
    }
    static player_request evicted;  // under `lock`
    const push_outcome outcome = push_request(waiting, request, evicted);
    if (!outcome.queued) {
        if (request.kind == request_kind::play) count_dropped(request);
        else post_request(mailbox, request, nullptr);  // all stops of other names: done from the mailbox
    } else if (!thread_running) {
        HANDLE thread = CreateThread(nullptr, 0, run_player, ended_thread, 0, nullptr);
        if (thread) {
            ended_thread = nullptr;
            running_thread = thread;
            thread_running = true;
        }
    }
    if (outcome.evicted) count_dropped(evicted);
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
    bool urgent = take_urgent(waiting, request);
    ReleaseSRWLockExclusive(&lock);
    return urgent;
}

extern "C" {

// Each call that concerns its caller's sounds names the caller by the
// address it returns to.
#define CALLER caller_of(__builtin_return_address(0))

void GaugePlaySound(const char* wav_path, const char* sound_name, int mode) {
    player_request request;
    if (make_play_at_level_request(wav_path, sound_name, mode, full_level, CALLER, request)) hand_over(request);
}

void GaugePlaySoundAtLevel(const char* wav_path, const char* sound_name, int mode, int level) {
    player_request request;
    if (make_play_at_level_request(wav_path, sound_name, mode, level, CALLER, request)) hand_over(request);
}

void GaugeSetSoundLevel(const char* sound_name, int level) {
    player_request request;
    if (make_level_request(sound_name, level, request)) hand_over(request);
}

void GaugeSetCallerLevel(int level) {
    player_request request;
    make_caller_level_request(CALLER, level, request);
    hand_over(request);
}

void GaugePauseSounds(void) {
    player_request request;
    make_pause_request(CALLER, true, request);
    hand_over(request);
}

void GaugeResumeSounds(void) {
    player_request request;
    make_pause_request(CALLER, false, request);
    hand_over(request);
}

void GaugeSoundNote(const char* line) {
    player_request request;
    if (make_note_request(line, request)) hand_over(request);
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

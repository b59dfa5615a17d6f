// One call of the exports, copied so that the caller's texts may go away
// as soon as the call returns.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t path_capacity = 1024;  // bytes of ANSI text, the terminator included
constexpr std::size_t name_capacity = 128;
constexpr std::size_t note_capacity = 301;  // a caller's log line: 300 bytes kept

// Levels in hundredths of a decibel.
constexpr int full_level = 0;
constexpr int silent_level = -10000;

// Who made a call: the module its return address lies in, 0 for code in
// none. A caller's sounds are those it started.
using caller_id = std::uintptr_t;

// play first: a zeroed request. The kinds after terminate change no sound's
// samples: a level, a caller's level, a pause, a going on, a log line.
enum class request_kind : std::uint8_t { play, stop, terminate, level, caller_level, pause, resume, note };

struct player_request {
    request_kind kind = request_kind::play;
    bool repeat = false;     // play: mode 1
    char path[path_capacity] = {};
    char name[name_capacity] = {};  // empty: the sound has no name
    int level = full_level;  // play: the sound's own; level, caller_level: the new one
    caller_id caller = 0;    // play, caller_level, pause, resume
    // Why the request cannot be done, to be logged by the player's thread
    // (its texts cut to what fits); null for a request to do.
    const char* refusal = nullptr;
};

extern const char* const path_too_long;
extern const char* const name_too_long;

// Fills a request from the caller's arguments. False when a text is
// missing: no request (a stop with no name is none either, since only
// TerminateSounds stops a sound without one). A text that does not fit
// makes a request with its refusal, so that the log tells of it.
bool make_play_request(const char* path, const char* name, int mode, player_request& request);
bool make_stop_request(const char* name, player_request& request);
void make_terminate_request(player_request& request);

// A level held between silent_level and full_level.
int held_level(int level);
// A play with its own level.
bool make_play_at_level_request(const char* path, const char* name, int mode, int level, caller_id caller,
                                player_request& request);
// A level for the sound under a name; false for no name, or an empty one.
bool make_level_request(const char* name, int level, player_request& request);
void make_caller_level_request(caller_id caller, int level, player_request& request);
void make_pause_request(caller_id caller, bool pause, player_request& request);
// A caller's line for the log, cut to note_capacity - 1 bytes (in `path`);
// false for none.
bool make_note_request(const char* line, player_request& request);

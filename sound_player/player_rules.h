// What the player does with each request, on its own thread:
//   play       the file's sound starts, once or (mode 1) repeating; a sound
//              under the same name is replaced, the new one rising as the
//              old one fades (a crossfade, no louder than the louder of
//              them); a file that cannot play is logged and nothing else
//              changes
//   stop       the sound under that name fades out; an unknown name does nothing
//   terminate  every sound fades out, paused ones too
//   level      the sound under the name moves to its new own level
//   caller_level  the caller's level, added to each of its sounds' own,
//              moves there for every sound it started and holds for those
//              it starts later, until it sets another
//   pause      each sound the caller started stops where it is, fading out;
//              one it starts while paused waits at its start
//   resume     each paused sound of the caller goes on from its place
//   note       the caller's line goes into the log
// A sound is heard at its own level plus its caller's, held to
// full_level..silent_level. A paused sound still sounds: its name stops
// and replaces it, and its engine voice stays. A loop made again for a
// new engine stays paused if its caller is.
// A fading voice is destroyed once the engine says it is silent, or after
// fade_wait_ms in any case; a sound played once is destroyed at its end.
// While a kept sound is read, the stops and terminates that need not wait
// behind a play of their name are applied between its chunks, and the
// streamed voices are fed.
// The file is looked at before the engine: a play that finds no engine is
// logged with the file's own fault where it has one. A loop asked for
// without an engine waits for one; a sound played once is logged and dropped.
// The engine reports its losses (engine_check, on every advance and before
// every play), and a voice whose samples stand still while pieces wait
// counts as one: every voice goes, the engine is made again and the loops
// it played start again from their start; where no device is left they
// wait, without an engine voice, until one can be opened. Where the old
// engine still plays (its default device is no longer the default), its
// voices fade out first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player_platform.h"
#include "player_request.h"
#include "sound_library.h"
#include "sound_stream.h"

constexpr std::size_t voice_capacity = 256;
constexpr std::uint32_t fade_wait_ms = 100;  // the longest a fade is waited for
// How often the voices' progress is looked at, and how long samples may
// stand still with pieces queued before the engine counts as lost.
constexpr std::uint32_t progress_look_ms = 250;
constexpr std::uint32_t stalled_ms = 1000;
// The player's thread looks for ended and faded voices this often, and
// goes with its engine after this long without a sound or a request.
constexpr std::uint32_t tick_ms = 10;
constexpr std::uint32_t quiet_ms = 3000;

struct sounding_voice {
    voice_handle voice = nullptr;  // null: a loop that waits for an engine
    kept_sound* sound = nullptr;
    char name[name_capacity] = {};
    bool repeat = false;
    bool fading = false;
    bool moving = false;  // a loop fading out to start again on the new default device
    bool held = false;  // stopped where it is (or not yet started) by its caller's pause
    caller_id caller = 0;
    int level = full_level;  // its own
    std::uint32_t fade_start = 0;
    std::uint64_t samples_played = 0;  // at the last look that saw it move
    std::uint32_t moved_at = 0;
    voice_stream stream;  // where the sound is streamed
};

// A caller's level and pause, kept while either is not the default.
constexpr std::size_t caller_capacity = 64;
struct caller_setting {
    caller_id caller = 0;
    int level = full_level;
    bool paused = false;
};

struct player_state {
    sound_library library;
    sounding_voice voices[voice_capacity];
    std::size_t voice_count = 0;
    bool engine_ready = false;  // engine_open succeeded and the engine was not closed since
    bool moving = false;        // its voices fade before the engine is made again
    std::uint32_t move_start = 0;
    std::uint32_t progress_look = 0;  // when the voices' progress was last looked at
    bool told_no_engine = false;
    // Outlive the thread and its engine: they last until the caller changes them.
    caller_setting callers[caller_capacity];
    std::size_t caller_count = 0;
};

void apply_request(player_state& player, const player_request& request);
// Queues pieces for the streamed voices that need them.
void feed_streams(player_state& player);
// Looks at the engine's events, feeds the streamed voices and destroys
// the voices that have ended or faded out; true while any remains (a loop
// that waits for an engine too).
bool advance_voices(player_state& player);
// Whether a voice may end, finish fading or need samples without a
// request: one played once, one fading or one streamed. Voices that repeat
// from memory need no watching.
bool voices_to_watch(const player_state& player);
// How long the player's thread may sleep before its next look, where no
// request or engine event wakes it: a tick while voices need watching; a
// look at their progress while any sounds, so that a wake that was lost
// (its caller could not have the lock) costs no more than that; else the
// rest of the quiet after which the thread goes.
std::uint32_t player_wait_ms(bool sounding, bool watch, std::uint32_t quiet_for);
// Destroys every voice at once, closes the engine and gives back the
// sounds, as the thread ends. The callers' levels and pauses stay.
void close_player(player_state& player);

// What the player does with each request, on its own thread:
//   play       the file's sound starts, once or (mode 1) repeating; a sound
//              under the same name is replaced; a file that cannot play is
//              logged and nothing else changes
//   stop       the sound under that name fades out; an unknown name does nothing
//   terminate  every sound fades out
// A fading voice is destroyed once the engine says it is silent, or after
// fade_wait_ms in any case; a sound played once is destroyed at its end.
// While a kept sound is read, stops and terminates that wait are applied
// between its chunks.
// The engine reports its losses (engine_check, on every advance and before
// every play): every voice goes, the engine is made again and the loops it
// played start again from their start; where no device is left they wait,
// without an engine voice, until one can be opened.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player_platform.h"
#include "player_request.h"
#include "sound_library.h"
#include "sound_stream.h"

constexpr std::size_t voice_capacity = 256;
constexpr std::uint32_t fade_wait_ms = 100;  // the longest a fade is waited for

struct sounding_voice {
    voice_handle voice = nullptr;  // null: a loop that waits for an engine
    kept_sound* sound = nullptr;
    char name[name_capacity] = {};
    bool repeat = false;
    bool fading = false;
    std::uint32_t fade_start = 0;
    voice_stream stream;  // where the sound is streamed
};

struct player_state {
    sound_library library;
    sounding_voice voices[voice_capacity];
    std::size_t voice_count = 0;
    bool engine_ready = false;  // engine_open succeeded and the engine was not closed since
};

void apply_request(player_state& player, const player_request& request);
// Looks at the engine's events, feeds the streamed voices and destroys
// the voices that have ended or faded out; true while any remains (a loop
// that waits for an engine too).
bool advance_voices(player_state& player);
// Whether a voice may end, finish fading or need samples without a
// request: one played once, one fading or one streamed. Voices that repeat
// from memory need no watching.
bool voices_to_watch(const player_state& player);
// Destroys every voice at once, closes the engine and gives back the
// sounds, as the thread ends.
void close_player(player_state& player);

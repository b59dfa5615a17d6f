// What the player does with each request, on its own thread:
//   play       the file's sound starts, once or (mode 1) repeating; a sound
//              under the same name is replaced; a file that cannot play is
//              logged and nothing else changes
//   stop       the sound under that name fades out; an unknown name does nothing
//   terminate  every sound fades out
// A fading voice is destroyed once its fade has had time to end; a sound
// played once is destroyed at its end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player_platform.h"
#include "player_request.h"
#include "sound_library.h"

constexpr std::size_t voice_capacity = 256;
constexpr std::uint32_t fade_ms = 20;
// How often sounding voices' device is looked at: a lost device keeps its
// voices from ever ending, and its engine goes with them.
constexpr std::uint32_t device_check_ms = 1000;

struct sounding_voice {
    voice_handle voice = nullptr;
    kept_sound* sound = nullptr;
    char name[name_capacity] = {};
    bool repeat = false;
    bool fading = false;
    std::uint32_t fade_start = 0;
};

struct player_state {
    sound_library library;
    sounding_voice voices[voice_capacity];
    std::size_t voice_count = 0;
    std::uint32_t device_checked = 0;
};

void apply_request(player_state& player, const player_request& request);
// Destroys the voices that have ended or faded out, and every voice of an
// engine that no longer serves the default device; true while any remains.
bool advance_voices(player_state& player);
// Whether a voice may end or finish fading without a request: one played
// once or one fading. Voices that repeat need no watching.
bool voices_to_watch(const player_state& player);
// Destroys every voice at once and closes the engine, as the thread ends;
// the sounds read stay for the next start.
void close_player(player_state& player);

// The per-update protocol with the XML side: read all 201 variables, pass
// each request code to GaugeSound, write every value back.
#pragma once

#include <cstdint>

// Request codes, recognised only on exact equality.
inline constexpr double sound_code_play = 1.0;
inline constexpr double sound_code_play_named = 2.0;
inline constexpr double sound_code_stop = 3.0;
inline constexpr double sound_code_stop_all = 1.0;

// One variable of one update.
struct poll_entry {
    std::int32_t identifier;
    double value;
};

// What the module knows of a slot's sound under its name: repeating since a
// code 2 and not stopped since, at the level last given for it.
struct slot_sound {
    bool repeating;
    std::int32_t level;
};
extern slot_sound slot_sounds[200];
// No slot's sound repeats (after a stop-all, a kill, a new player).
void forget_slot_sounds();

// Runs after bind_sound_player at the same update: 603 panel calls in four
// phases (look up and read, act per slot, stop all, write back), and two
// more for the level of each slot that starts a sound or repeats one.
void poll_sound_variables();

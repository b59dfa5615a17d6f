// What the module has told the player beyond its sounds: whether they are
// paused, and the level over all of them for an outside view. Set from the
// simulator's state and the settings at every update, before the requests,
// so that a sound started while sound is off starts paused.
#pragma once

#include <cstdint>

struct player_told {
    bool paused;
    std::int32_t caller_level;
};
extern player_told told_player;

// Pause while the sound switch is off, and with pause=follow while the
// simulator is paused or stopped; the outside level in outside views.
void follow_simulator_state();
// A player loaded afresh holds nothing the module told an earlier one.
void forget_player_state();
// At kill, after stopping every sound: the player left as untold.
void settle_player_state();

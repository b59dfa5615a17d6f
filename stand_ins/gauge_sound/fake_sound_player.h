// The GaugeSound stand-in in process, for native tests: its exports as
// entries of the fake search path (library_loading/fake_libraries.h).
#pragma once

#include "fake_libraries.h"

inline constexpr char fake_play_sound_export[] = "GaugePlaySound";
inline constexpr char fake_stop_sound_export[] = "GaugeStopSound";
inline constexpr char fake_terminate_sounds_export[] = "TerminateSounds";

fake_export fake_play_sound();
fake_export fake_stop_sound();
fake_export fake_terminate_sounds();

// Puts "GaugeSound" with the three exports every player has on the fake
// search path: a player older than the optional exports.
void install_fake_sound_player();
// The same with the optional exports of gauge_sound_api.h too.
void install_fake_sound_player_extended();

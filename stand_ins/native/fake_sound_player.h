// Native stand-ins for GaugeSound's three exports. Each call is reported
// through the trace sink in the same words as the Windows stand-in DLL,
// e.g. "GaugeSound: GaugePlaySound("sound\Veldmark\SND5.wav", "", 0)".
#pragma once

#include "fake_libraries.h"

inline constexpr char fake_play_sound_export[] = "GaugePlaySound";
inline constexpr char fake_stop_sound_export[] = "GaugeStopSound";
inline constexpr char fake_terminate_sounds_export[] = "TerminateSounds";

fake_export fake_play_sound();
fake_export fake_stop_sound();
fake_export fake_terminate_sounds();

// Puts "GaugeSound" with all three exports on the fake search path.
void install_fake_sound_player();

// GaugeSound as the benchmarks meet it: always loaded, found by any name,
// with exports that only return. It supplies library loading too
// (library_calls.h), at no cost, so that a benchmark measures the gauge and
// not a stand-in; the recording stand-ins are fake_sound_player and
// library_loading/fake_libraries.
#pragma once

#include "player_binding.h"

void GAUGE_SOUND_CALL quiet_play_sound(const char* wav_path, const char* sound_name, int mode);
void GAUGE_SOUND_CALL quiet_stop_sound(const char* sound_name);
void GAUGE_SOUND_CALL quiet_terminate_sounds();

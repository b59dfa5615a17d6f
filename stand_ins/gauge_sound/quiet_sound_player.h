// GaugeSound as the benchmarks meet it: always loaded, found by any name,
// with exports that only return. It supplies library loading too
// (library_calls.h), at no cost, so that a benchmark measures the gauge and
// not a stand-in; the recording stand-ins are fake_sound_player and
// library_loading/fake_libraries.
#pragma once

#include <cstdint>

#include "player_binding.h"

std::int32_t SOUND_PLAYER_CALL quiet_play_sound(const char* wav_path, const char* sound_name,
                                                std::int32_t mode);
std::int32_t SOUND_PLAYER_CALL quiet_stop_sound(const char* sound_name);
std::int32_t SOUND_PLAYER_CALL quiet_terminate_sounds();

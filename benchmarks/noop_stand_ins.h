// Stand-ins that do nothing but return: the panel services, Windows library
// loading, GaugeSound's exports and SimConnect. They live in their own
// translation unit so that neither the gauges nor the baselines can have
// their calls inlined away. What they return is set per benchmark case.
#pragma once

#include <cstdint>

#include "panel_api.h"
#include "player_binding.h"
#include "sim_connect_api.h"

// Every variable reads this value: 0 for an idle update, a request code for
// one where every variable holds that code.
extern double noop_variable_value;

// The panel services table the gauges reach through ImportTable.
extern PANELS noop_panels;

// GaugeSound's exports as the stand-in library resolves them.
std::int32_t SOUND_PLAYER_CALL noop_play_sound(const char* wav_path, const char* sound_name,
                                               std::int32_t mode);
std::int32_t SOUND_PLAYER_CALL noop_stop_sound(const char* sound_name);
std::int32_t SOUND_PLAYER_CALL noop_terminate_sounds();

// The connection handle the stand-in SimConnect hands out.
extern sim_connect_handle const noop_sim_link;

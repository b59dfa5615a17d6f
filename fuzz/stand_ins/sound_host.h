// Native surroundings for the sound gauge: the Windows library calls, the
// panel services and the GaugeSound player, all recording into one event
// log and checking that nothing is called that must not be.
#pragma once

#include <array>
#include <vector>

#include "../world/sound_world.h"
#include "panel_api.h"

namespace sound_host {

struct state {
    sound_world::loader library;
    std::array<bool, sound_world::variable_count> registered{};
    std::array<double, sound_world::variable_count> variables{};
    std::vector<sound_world::event> events;
};

state& host();
void reset();        // fresh surroundings; also points ImportTable at the stand-in panel table

}  // namespace sound_host

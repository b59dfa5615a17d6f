// The sound gauge's surroundings for the fuzz target: the project's library
// loading and GaugeSound stand-ins, whose calls are turned into the model's
// events (with whether each argument is the one required), and the panel
// services over the 201 variables with the identifiers of the model's
// world, all recording into one event log and checking that nothing is
// called that must not be.
#pragma once

#include <array>
#include <vector>

#include "../world/sound_world.h"
#include "panel_api.h"

namespace sound_recorder {

struct state {
    std::array<bool, sound_world::variable_count> registered{};
    std::array<double, sound_world::variable_count> variables{};
    std::vector<sound_world::event> events;
};

state& recorded();
// Fresh surroundings: no player on the search path, none loaded; points
// ImportTable at the recording panel table.
void reset();

// The player library as another add-on or the user changes it.
int player_references();
void put_player_file(bool present, unsigned export_mask);  // bit i: export i
void unload_player_behind_back();
bool another_holder_loads_player();   // false when it cannot be loaded
void another_holder_frees_player();

}  // namespace sound_recorder

// The payload gauge's surroundings for the fuzz target: the project's
// calculator code reader over the three flags and 51 values, its SimConnect
// and standard output stand-ins, each call turned into the model's event
// (with whether its arguments are the ones required), in one event log.
#pragma once

#include <cstdint>
#include <vector>

#include "../world/payload_world.h"

namespace payload_recorder {

struct state {
    payload_world::panel_state panel;
    payload_world::sim_connect_state sim;
    std::vector<payload_world::event> events;
    int open_connections() const;  // of the SimConnect stand-in
};

state& recorded();
void reset();  // fresh surroundings; points ImportTable at the stand-in panel table

}  // namespace payload_recorder

// Native surroundings for the payload gauge: the panel system's calculator
// code over the three flags and 51 values, SimConnect, and standard output,
// all recording into one event log.
#pragma once

#include <cstdint>
#include <vector>

#include "../world/payload_world.h"

namespace payload_host {

struct state {
    payload_world::panel_state panel;
    payload_world::sim_connect_state sim;
    std::vector<payload_world::event> events;
    int open_connections() const;  // of the SimConnect stand-in
};

state& host();
void reset();  // fresh surroundings; points ImportTable at the stand-in panel table

}  // namespace payload_host

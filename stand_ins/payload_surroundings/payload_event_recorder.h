// The payload gauge's surroundings for the fuzz target: the project's
// panel, SimConnect and standard output stand-ins; each SimConnect call and
// each line of standard output is turned into the model's event (with
// whether its arguments are the ones required), in one event log. The
// calculator code is not recorded: the XML side sees only the variables.
#pragma once

#include <cstdint>
#include <vector>

#include "payload_world.h"

namespace payload_recorder {

struct state {
    payload_world::sim_connect_state sim;
    std::vector<payload_world::event> events;
    int open_connections() const;  // of the SimConnect stand-in
};

state& recorded();
// Fresh surroundings; points ImportTable at a panel table of the payload
// gauge's one service.
void reset();

// The XML side writes and reads the panel variables; reads of calculator
// code may yield nothing.
void xml_writes_flag(int which, double value);
void xml_writes_value(int define_id, double value);
double flag_value(int which);
void reads_yield_nothing(bool nothing);

}  // namespace payload_recorder

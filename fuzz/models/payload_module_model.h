// What the read-mes promise of payload.gau, as a judge of what the module
// did: the calculator code it runs (with the results it asks for), the
// SimConnect calls, the failure line, and the flags afterwards.
//
// - PAYLOAD DATA LOADED reads 1 from the module's start to its end; a
//   start that finds it at 1 already (another instance) does nothing.
// - At its start the module opens the connection "Open and Close"; once
//   open, the 51 definitions follow and "SimConnect link active." is shown.
//   When the connection cannot be opened, "\nFailed to connect to Flight
//   Simulator" goes to standard output and nothing is sent until the next
//   start.
// - A raised PAYLOAD SAVE sends all 40 station weights, a raised FUEL SAVE
//   all 11 tank levels, each value read and sent in turn, and then clears
//   the flag; the weights go first. A value the panel system cannot give
//   goes out as 0, as an unwritten one does.
// - At its end the module clears PAYLOAD DATA LOADED and closes the
//   connection. One connection at most is open: a start while one is still
//   open (the flag was cleared behind the module's back) replaces it.
#pragma once

#include <vector>

#include "payload_world.h"

namespace model {

struct payload_module {
    payload_world::panel_state panel;      // the panel variables as they must be
    payload_world::sim_connect_state sim;  // how the next open is answered
    bool connected = false;
    std::vector<payload_world::event> events;

    void callback(std::int32_t service_id);
};

}  // namespace model

// What the read-mes promise of payload.gau, as a judge of what the module
// did: the SimConnect calls, the failure line, and the flags afterwards,
// which is all that the simulator and the XML side can see.
//
// - PAYLOAD DATA LOADED reads 1 from the module's start to its end; a
//   start that finds it at 1 already (another instance) does nothing.
// - At its start the module opens the connection "Open and Close"; once
//   open, the 51 definitions follow and "SimConnect link active." is shown.
//   When the connection cannot be opened, "\nFailed to connect to Flight
//   Simulator" goes to standard output and nothing is sent until the next
//   start.
// - A raised PAYLOAD SAVE sends all 40 station weights, a raised FUEL SAVE
//   all 11 tank levels, and then reads 0; the weights go first. A value
//   the panel system cannot give goes out as 0, as an unwritten one does.
// - The flags are read as whole numbers, the fraction dropped toward zero:
//   1, 2.5 and -1 raise a flag, 0.5 and -0.9 do not. A flag the panel
//   system cannot give reads 0.
// - At its end the module clears PAYLOAD DATA LOADED and closes the
//   connection. One connection at most is open: a start while one is still
//   open (the flag was cleared behind the module's back) replaces it.
#pragma once

#include <cstdint>
#include <vector>

#include "payload_world.h"

namespace model {

// A flag value has a whole number when dropping its fraction leaves a
// 32-bit integer; the read-me leaves the reading of any other value (NaN,
// infinities, beyond the 32-bit range) to the simulator.
bool has_whole_number(double value);
std::int32_t whole_number(double value);  // only where has_whole_number

struct payload_module {
    payload_world::panel_state panel;      // the panel variables as they must be
    payload_world::sim_connect_state sim;  // how the next open is answered
    bool connected = false;
    std::vector<payload_world::event> events;

    void callback(std::int32_t service_id);
};

}  // namespace model

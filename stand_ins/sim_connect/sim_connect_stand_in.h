// Native packaging of the SimConnect stand-in, for unit tests: each call is
// reported through the trace channel as the DLL reports it,
// "SimConnect: <call>", in order with the other stand-ins' lines.
#pragma once

#include <cstdint>

#include "sim_connect_calls.h"

namespace sim_connect_stand_in {

// Forgets every connection; Open succeeds again.
void reset();

// The HRESULT every later SimConnect_Open returns (negative: failure).
void set_open_result(std::int32_t result);

}  // namespace sim_connect_stand_in

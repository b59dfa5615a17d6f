// Native packaging of the SimConnect stand-in, for unit tests: the calls
// are kept in memory in order, as the lines the DLL would trace.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim_connect_calls.h"

namespace sim_connect_stand_in {

// Forgets the recorded calls and every connection; Open succeeds again.
void reset();

// The HRESULT every later SimConnect_Open returns (negative: failure).
void set_open_result(std::int32_t result);

const std::vector<std::string>& calls();

}  // namespace sim_connect_stand_in

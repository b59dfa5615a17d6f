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

// Also hands each line, as it is recorded, to `observer` (null: none), so
// that a test can merge the calls into one log with others.
void set_observer(void (*observer)(const std::string& line));

}  // namespace sim_connect_stand_in

// chimebox's way to SimConnect (sim_connect_loading.h) in process, for
// native tests: the stand-in's calls (sim_connect_calls), when SimConnect
// is installed; a load that fails otherwise, with the error Windows gives
// for a missing library.
#pragma once

#include <cstdint>

namespace sim_connect_loading {

// Not installed, no library held.
void reset();
// installed: the load finds the stand-in; otherwise it fails at `step`
// ("assembly" or "library") with `error`.
void set_installed(bool installed, const char* step = "library", std::uint32_t error = 126);
// An installed SimConnect.dll that lacks this export (null: lacks none).
void set_lacking(const char* export_name);
// How many loads are held (0 after a kill).
int held();

}  // namespace sim_connect_loading

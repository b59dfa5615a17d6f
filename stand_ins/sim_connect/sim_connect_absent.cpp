// chimebox's way to SimConnect (sim_connect_loading.h) where there is none:
// for hosts that follow no simulator (the fuzz targets, the idle benchmarks).
#include "sim_connect_loading.h"

sim_connect_library platform_load_sim_connect(std::uint32_t& error, const char*& step) {
    error = 126;
    step = "library";
    return nullptr;
}

sim_connect_entry platform_sim_connect_entry(sim_connect_library, const char*) { return nullptr; }

void platform_free_sim_connect(sim_connect_library) {}

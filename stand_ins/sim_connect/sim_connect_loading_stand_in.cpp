#include "sim_connect_loading_stand_in.h"

#include <cstring>

#include "sim_connect_calls.h"
#include "sim_connect_loading.h"

namespace {

// Only its address matters, as a library handle that is not null.
int library_token;
bool installed = false;
const char* failing_step = "library";
std::uint32_t failing_error = 126;
int loads_held = 0;
const char* lacking = nullptr;

struct entry {
    const char* name;
    sim_connect_entry address;
};

const entry entries[] = {
    {"SimConnect_Open", reinterpret_cast<sim_connect_entry>(&SimConnect_Open)},
    {"SimConnect_SubscribeToSystemEvent", reinterpret_cast<sim_connect_entry>(&SimConnect_SubscribeToSystemEvent)},
    {"SimConnect_GetNextDispatch", reinterpret_cast<sim_connect_entry>(&SimConnect_GetNextDispatch)},
    {"SimConnect_Close", reinterpret_cast<sim_connect_entry>(&SimConnect_Close)},
};

}  // namespace

namespace sim_connect_loading {

void reset() {
    installed = false;
    failing_step = "library";
    failing_error = 126;
    loads_held = 0;
    lacking = nullptr;
}

// The pointer is kept, not the text, so the string must outlive the lookups; null means no export
// is lacking.
void set_lacking(const char* export_name) { lacking = export_name; }

void set_installed(bool is_installed, const char* step, std::uint32_t error) {
    installed = is_installed;
    failing_step = step;
    failing_error = error;
}

// Successful loads minus frees: 0 once each load has been released, while failed loads do not
// count.
int held() { return loads_held; }

}  // namespace sim_connect_loading

sim_connect_library platform_load_sim_connect(std::uint32_t& error, const char*& step) {
    if (!installed) {
        error = failing_error;
        step = failing_step;
        return nullptr;
    }
    ++loads_held;
    error = 0;
    step = "library";
    return &library_token;
}

sim_connect_entry platform_sim_connect_entry(sim_connect_library, const char* name) {
    // Checked before the table, so that even a listed export can be made to look absent.
    if (lacking && std::strcmp(lacking, name) == 0) return nullptr;
    for (const entry& e : entries)
        if (std::strcmp(e.name, name) == 0) return e.address;
    return nullptr;
}

void platform_free_sim_connect(sim_connect_library) { --loads_held; }

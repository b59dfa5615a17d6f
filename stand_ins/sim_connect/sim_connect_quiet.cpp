/*
 * Answers SimConnect calls with fixed results and records nothing. Open gives every caller the
 * same handle, and no call looks at the handle or the data it is passed, so no order of calls is
 * enforced.
 */
#include "sim_connect_quiet.h"

namespace {
// Only its address is used, as a handle that is not null; the value is never read.
int connection_token;
}  // namespace

const sim_connect_handle quiet_sim_link = &connection_token;

extern "C" {

sim_connect_result FSAPI SimConnect_Open(sim_connect_handle* handle_out, const char*, void*,
                                         std::uint32_t, void*, std::uint32_t) {
    *handle_out = quiet_sim_link;
    return 0;
}

sim_connect_result FSAPI SimConnect_AddToDataDefinition(sim_connect_handle, std::uint32_t,
                                                        const char*, const char*, std::uint32_t,
                                                        float, std::uint32_t) {
    return 0;
}

sim_connect_result FSAPI SimConnect_SetDataOnSimObject(sim_connect_handle, std::uint32_t,
                                                       std::uint32_t, std::uint32_t, std::uint32_t,
                                                       std::uint32_t, void*) {
    return 0;
}

sim_connect_result FSAPI SimConnect_Text(sim_connect_handle, std::uint32_t, float, std::uint32_t,
                                         std::uint32_t, void*) {
    return 0;
}

sim_connect_result FSAPI SimConnect_Close(sim_connect_handle) { return 0; }

}  // extern "C"

extern "C" {

sim_connect_result FSAPI SimConnect_SubscribeToSystemEvent(sim_connect_handle, std::uint32_t, const char*) {
    return 0;
}

// Nothing is ever waiting.
sim_connect_result FSAPI SimConnect_GetNextDispatch(sim_connect_handle, SIMCONNECT_RECV**, std::uint32_t*) {
    // This is E_FAIL, negative as a signed result. A loop that polls until failure ends at its
    // first call, and neither out parameter is written.
    return static_cast<sim_connect_result>(0x80004005u);
}

}  // extern "C"

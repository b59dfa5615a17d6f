// SimConnect.dll for the test bench: each call goes to the bench's trace.
// SIMCONNECT_OPEN_RESULT (decimal or 0x hex, e.g. 0x80004005) sets the
// HRESULT that SimConnect_Open returns; a negative one makes it fail.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "sim_connect_call_text.h"
#include "trace_channel.h"

void sim_connect_observe(const sim_connect_call& call) {
    emit_trace("SimConnect: %s", describe_sim_connect_call(call).c_str());
}

sim_connect_result sim_connect_open_result() {
    char text[32];
    const DWORD length = GetEnvironmentVariableA("SIMCONNECT_OPEN_RESULT", text, sizeof text);
    if (length == 0 || length >= sizeof text) return 0;
    return static_cast<sim_connect_result>(std::strtoul(text, nullptr, 0));
}

sim_connect_handle sim_connect_failed_open_handle() { return sim_connect_junk_handle; }

// SIMCONNECT_STATE_<event> (e.g. SIMCONNECT_STATE_Sound 0): the state the
// simulator is in before the bench sends a change.
bool sim_connect_initial_state(const char* name, std::uint32_t& data) {
    char variable[64] = "SIMCONNECT_STATE_";
    std::strncat(variable, name, sizeof variable - std::strlen(variable) - 1);
    char text[32];
    const DWORD length = GetEnvironmentVariableA(variable, text, sizeof text);
    if (length == 0 || length >= sizeof text) return false;
    data = static_cast<std::uint32_t>(std::strtoul(text, nullptr, 0));
    return true;
}

// For the bench (not SimConnect's): the simulator's side of the link.
extern "C" __declspec(dllexport) void __cdecl SimConnectStandIn_SystemEvent(const char* name,
                                                                            std::uint32_t data) {
    sim_connect_system_event(name, data);
}
extern "C" __declspec(dllexport) void __cdecl SimConnectStandIn_Quit() { sim_connect_quit(); }

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

// SimConnect.dll for the test bench: each call goes to the bench's trace.
// SIMCONNECT_OPEN_RESULT (decimal or 0x hex, e.g. 0x80004005) sets the
// HRESULT that SimConnect_Open returns; a negative one makes it fail.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "sim_connect_calls.h"
#include "trace_channel.h"

void sim_connect_record(std::string_view line) {
    emit_trace("SimConnect: %.*s", static_cast<int>(line.size()), line.data());
}

std::int32_t sim_connect_open_result() {
    char text[32];
    const DWORD length = GetEnvironmentVariableA("SIMCONNECT_OPEN_RESULT", text, sizeof text);
    if (length == 0 || length >= sizeof text) return 0;
    return static_cast<std::int32_t>(std::strtoul(text, nullptr, 0));
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

// A stand-in for SimConnect.dll: the five client calls the payload gauge
// makes, each recorded as one text line with all of its arguments, floats
// given exactly (shortest decimal and the IEEE bits). Handles are checked:
// a call names the connection it was given ("handle 2" for the second one
// opened), and says so when that connection is closed or was never opened.
//
// Each packaging (the DLL, the native test library) supplies the two hooks.
#pragma once

#include <cstdint>
#include <string_view>

#if defined(_WIN32) && !defined(_WIN64)
#define SIM_CONNECT_API __stdcall
#else
#define SIM_CONNECT_API
#endif

extern "C" {
std::int32_t SIM_CONNECT_API SimConnect_Open(void** handle_out, const char* client_name,
                                             void* window, std::uint32_t user_event,
                                             void* event_handle, std::uint32_t config_index);
std::int32_t SIM_CONNECT_API SimConnect_AddToDataDefinition(void* handle, std::uint32_t define_id,
                                                            const char* datum_name,
                                                            const char* units_name,
                                                            std::uint32_t datum_type,
                                                            float epsilon, std::uint32_t datum_id);
std::int32_t SIM_CONNECT_API SimConnect_SetDataOnSimObject(void* handle, std::uint32_t define_id,
                                                           std::uint32_t object_id,
                                                           std::uint32_t flags,
                                                           std::uint32_t array_count,
                                                           std::uint32_t unit_size, void* data);
std::int32_t SIM_CONNECT_API SimConnect_Text(void* handle, std::uint32_t text_type, float seconds,
                                             std::uint32_t event_id, std::uint32_t data_size,
                                             void* data);
std::int32_t SIM_CONNECT_API SimConnect_Close(void* handle);
}

// Hooks of the packaging.
void sim_connect_record(std::string_view line);  // one call, formatted
std::int32_t sim_connect_open_result();          // what the next Open returns

// Forgets every connection; the next Open hands out handle 1 again.
void sim_connect_forget_connections();

// What a failed Open leaves in *handle_out: not null, so that a caller who
// keeps it shows up as "unknown" in later calls.
inline void* const sim_connect_junk_handle = reinterpret_cast<void*>(std::uintptr_t{0xBAADF00D});

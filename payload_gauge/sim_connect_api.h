// The five SimConnect client calls this module makes. SimConnect.dll exports
// them undecorated and __stdcall; the import library is generated from
// sim_connect.def. The stand-in (stand_ins/sim_connect) defines the same
// functions from this declaration and exports them through the same .def.
#pragma once

#include <cstdint>

#include "panel_api.h"  // FSAPI

using sim_connect_handle = void*;
using sim_connect_result = std::int32_t;  // HRESULT: negative is failure

constexpr std::uint32_t SIMCONNECT_DATATYPE_FLOAT64 = 4;
constexpr std::uint32_t SIMCONNECT_UNUSED = 0xFFFFFFFFu;
constexpr std::uint32_t SIMCONNECT_OBJECT_ID_USER = 0;
constexpr std::uint32_t SIMCONNECT_DATA_SET_FLAG_DEFAULT = 0;
constexpr std::uint32_t SIMCONNECT_TEXT_TYPE_PRINT_RED = 0x102;

extern "C" {
sim_connect_result FSAPI SimConnect_Open(sim_connect_handle* handle_out, const char* client_name,
                                         void* window, std::uint32_t user_event,
                                         void* event_handle, std::uint32_t config_index);
sim_connect_result FSAPI SimConnect_AddToDataDefinition(sim_connect_handle handle,
                                                        std::uint32_t define_id,
                                                        const char* datum_name,
                                                        const char* units_name,
                                                        std::uint32_t datum_type, float epsilon,
                                                        std::uint32_t datum_id);
sim_connect_result FSAPI SimConnect_SetDataOnSimObject(sim_connect_handle handle,
                                                       std::uint32_t define_id,
                                                       std::uint32_t object_id, std::uint32_t flags,
                                                       std::uint32_t array_count,
                                                       std::uint32_t unit_size, void* data);
sim_connect_result FSAPI SimConnect_Text(sim_connect_handle handle, std::uint32_t text_type,
                                         float seconds, std::uint32_t event_id,
                                         std::uint32_t data_size, void* data);
sim_connect_result FSAPI SimConnect_Close(sim_connect_handle handle);
}

// Two more calls, for a client that follows the simulator's state
// (chimebox, which binds them at run time; payload.gau imports neither).
constexpr std::uint32_t SIMCONNECT_RECV_ID_EXCEPTION = 1;
constexpr std::uint32_t SIMCONNECT_RECV_ID_OPEN = 2;
constexpr std::uint32_t SIMCONNECT_RECV_ID_QUIT = 3;
constexpr std::uint32_t SIMCONNECT_RECV_ID_EVENT = 4;

// Every message starts with this.
struct SIMCONNECT_RECV {
    std::uint32_t size;
    std::uint32_t version;
    std::uint32_t id;
};

// id SIMCONNECT_RECV_ID_EVENT.
struct SIMCONNECT_RECV_EVENT {
    SIMCONNECT_RECV header;
    std::uint32_t group_id;
    std::uint32_t event_id;
    std::uint32_t data;
};
static_assert(sizeof(SIMCONNECT_RECV) == 12 && sizeof(SIMCONNECT_RECV_EVENT) == 24);

extern "C" {
sim_connect_result FSAPI SimConnect_SubscribeToSystemEvent(sim_connect_handle handle,
                                                           std::uint32_t event_id,
                                                           const char* system_event_name);
// Fails (a negative result) when no message is waiting; never waits.
sim_connect_result FSAPI SimConnect_GetNextDispatch(sim_connect_handle handle,
                                                    SIMCONNECT_RECV** data_out,
                                                    std::uint32_t* size_out);
}

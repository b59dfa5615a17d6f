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

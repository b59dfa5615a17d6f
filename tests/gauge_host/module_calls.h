// Every call the full-life host makes into a gauge module, one function per
// kind of routine, so that each call is made the same way.
#pragma once

#include <windows.h>

#include <cstdint>

#include "panel_api.h"

HMODULE load_module(const char* path);
void unload_module(HMODULE module);
void call_module_routine(module_routine_fn routine);
void call_header_routine(header_routine_fn routine);
void call_header_routine(header_install_fn routine, std::uintptr_t resource_handle);
void call_header_routine(header_generate_fn routine, std::uint32_t phase);
void call_gauge_callback(GAUGEHDR* gauge, std::int32_t service_id, std::uint32_t extra_data);

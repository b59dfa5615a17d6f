// Every call a host (the bench, the full-life host) makes into a gauge
// module, one function per kind of routine. Each call is guarded: the x87 control word is set to the
// host's (an MSVC program's 0x027F unless told otherwise) and the exception
// flags cleared before it; after it, ESP must be where it was (the routine
// popped exactly its arguments), the control word unchanged, no
// invalid-operation flag raised and the x87 stack empty. Loading and
// unloading, which run the module's entry routine, are checked for the
// control and status words.
#pragma once

#include <windows.h>

#include <cstdint>

#include "panel_api.h"

inline constexpr std::uint16_t msvc_control_word = 0x027F;    // 53-bit precision, all masked
inline constexpr std::uint16_t x87_invalid_operation = 0x0001;  // status: IE; control: IM
inline constexpr std::uint16_t x87_stack_top = 0x3800;

// Called with what was called and what went wrong.
using guard_failure_fn = void (*)(const char* what, const char* problem);
void set_guard(std::uint16_t control_word, guard_failure_fn failure);

HMODULE load_module(const char* path);
void unload_module(HMODULE module);
void call_module_routine(module_routine_fn routine);
void call_header_routine(header_routine_fn routine);
void call_header_routine(header_install_fn routine, std::uintptr_t resource_handle);
void call_header_routine(header_generate_fn routine, std::uint32_t phase);
void call_gauge_callback(GAUGEHDR* gauge, std::int32_t service_id, std::uint32_t extra_data);

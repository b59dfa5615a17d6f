/*
 * Hands each call straight to Windows or to the routine it is given, with no checks of its own, so
 * a null module from a failed LoadLibraryA reaches the caller as it is.
 */
#include "module_calls.h"

HMODULE load_module(const char* path) { return LoadLibraryA(path); }

void unload_module(HMODULE module) { FreeLibrary(module); }

void call_module_routine(module_routine_fn routine) { routine(); }

void call_header_routine(header_routine_fn routine) { routine(); }

void call_header_routine(header_install_fn routine, std::uintptr_t resource_handle) {
    // The handle travels as an integer and becomes a pointer only here, since that is what the
    // routine takes.
    routine(reinterpret_cast<void*>(resource_handle));
}

void call_header_routine(header_generate_fn routine, std::uint32_t phase) { routine(phase); }

void call_gauge_callback(GAUGEHDR* gauge, std::int32_t service_id, std::uint32_t extra_data) {
    gauge->gauge_callback(gauge, service_id, extra_data);
}

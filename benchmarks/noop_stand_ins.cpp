/*
 * Replaces the panel, library loading, sound player and SimConnect calls with functions that
 * return fixed results, so that a benchmark measures the caller and not the services. Lookups
 * succeed: the library functions hand out one dummy handle, and the export lookup leads to the
 * three player functions here. The only result that varies is noop_variable_value, which a
 * benchmark sets before its run and every named variable then reads.
 */
#include "noop_stand_ins.h"

#include <cstddef>

#include "console_output.h"
#include "library_calls.h"
#include "panel_table.h"

double noop_variable_value = 0.0;

namespace {

std::int32_t FSAPI register_named_variable(const char*) { return 0; }
std::int32_t FSAPI check_named_variable(const char*) { return 0; }
double FSAPI get_named_variable_value(std::int32_t) { return noop_variable_value; }
void FSAPI set_named_variable_value(std::int32_t, double) {}
// Returns 1 without touching the output pointers, so the caller keeps whatever value it had put
// there.
std::int32_t FSAPI execute_calculator_code(const char*, double*, std::int32_t*, const char**) {
    return 1;
}
void FSAPI element_routine(void*) {}
void FSAPI element_install(void*, void*) {}
void FSAPI element_generate(void*, std::uint32_t) {}

// Only the address matters: it is a handle that is not null, shared by the library and the
// SimConnect link.
int library_token;

}  // namespace

// constinit has the table built at compile time, so it is ready before any dynamic initializer in
// another translation unit could use it. Entries of the same signature share one empty routine.
constinit PANELS noop_panels = make_panel_table({
    .element_list_query = element_routine,
    .element_list_install = element_install,
    .element_list_initialize = element_routine,
    .element_list_update = element_routine,
    .element_list_generate = element_generate,
    .element_list_plot = element_routine,
    .element_list_kill = element_routine,
    .check_named_variable = check_named_variable,
    .register_named_variable = register_named_variable,
    .get_named_variable_value = get_named_variable_value,
    .set_named_variable_value = set_named_variable_value,
    .execute_calculator_code = execute_calculator_code,
});

std::int32_t SOUND_PLAYER_CALL noop_play_sound(const char*, const char*, std::int32_t) { return 0; }
std::int32_t SOUND_PLAYER_CALL noop_stop_sound(const char*) { return 0; }
std::int32_t SOUND_PLAYER_CALL noop_terminate_sounds() { return 0; }

// The library is always loaded; its three exports tell apart by one letter.
library_handle platform_get_module_handle(const char*) { return &library_token; }
library_handle platform_load_library(const char*) { return &library_token; }
void platform_free_library(library_handle) {}

// Index 0 singles out TerminateSounds. Index 5 is the first letter after "Gauge": P in
// GaugePlaySound, S in GaugeStopSound. The name must therefore have at least six characters, or
// start with T.
entry_point platform_get_proc_address(library_handle, const char* export_name) {
    if (export_name[0] == 'T') return reinterpret_cast<entry_point>(&noop_terminate_sounds);
    if (export_name[5] == 'P') return reinterpret_cast<entry_point>(&noop_play_sound);
    return reinterpret_cast<entry_point>(&noop_stop_sound);
}

sim_connect_handle const noop_sim_link = &library_token;

extern "C" {

// The handle must be filled in as well as returning 0, since callers pass it on to the later
// calls.
sim_connect_result FSAPI SimConnect_Open(sim_connect_handle* handle_out, const char*, void*,
                                         std::uint32_t, void*, std::uint32_t) {
    *handle_out = noop_sim_link;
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

void write_console_text(const char*, std::size_t) {}

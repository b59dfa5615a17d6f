#include "sound_host.h"

#include <string_view>

#include "library_calls.h"
#include "panel_services.h"
#include "panel_table.h"

namespace sound_host {
namespace {

using sound_world::event;
using sound_world::op;

state the_state;
// Only its address matters: it is the one non-null handle given out.
char image_marker;
library_handle image_handle() { return &image_marker; }

void emit(event e) { the_state.events.push_back(e); }

// The address stays the same after an unload, so the loader is asked as well; a handle kept too
// long is then refused.
bool valid(library_handle h) { return h == image_handle() && the_state.library.loaded(); }

void check_player_loaded() {
    if (!the_state.library.loaded()) emit({op::fault, sound_world::call_into_unloaded_player});
}

extern "C" std::int32_t stand_in_play(const char* path, const char* name, std::int32_t mode) {
    check_player_loaded();
    emit({op::play, sound_world::slot_from_wav_path(path), sound_world::slot_from_sound_name(name), mode});
    return 0;
}

extern "C" std::int32_t stand_in_stop(const char* name) {
    check_player_loaded();
    emit({op::stop, sound_world::slot_from_sound_name(name)});
    return 0;
}

extern "C" std::int32_t stand_in_terminate() {
    check_player_loaded();
    emit({op::terminate});
    return 0;
}

std::int32_t FSAPI register_variable(const char* name) {
    const int index = sound_world::variable_from_name(name);
    emit({op::register_variable, index});
    if (index < 0) return sound_world::unknown_identifier;
    the_state.registered[index] = true;
    return sound_world::identifier_of(index);
}

// Finds a variable only once it was registered; unlike register_variable it changes no
// registration.
std::int32_t FSAPI check_variable(const char* name) {
    const int index = sound_world::variable_from_name(name);
    emit({op::check_variable, index});
    return index >= 0 && the_state.registered[index] ? sound_world::identifier_of(index)
                                                     : sound_world::unknown_identifier;
}

double FSAPI get_value(std::int32_t id) {
    emit({op::get_value, id});
    const int index = sound_world::variable_from_identifier(id);
    return index >= 0 && the_state.registered[index] ? the_state.variables[index] : 0.0;
}

void FSAPI set_value(std::int32_t id, double value) {
    emit({op::set_value, id, 0, 0, sound_world::bits_of(value)});
    const int index = sound_world::variable_from_identifier(id);
    // An unregistered or unknown identifier drops the value, though the call is logged.
    if (index >= 0 && the_state.registered[index]) the_state.variables[index] = value;
}

// The sound gauge calls no other slot: every other one traps.
PANELS table = make_panel_table({
    .check_named_variable = check_variable,
    .register_named_variable = register_variable,
    .get_named_variable_value = get_value,
    .set_named_variable_value = set_value,
});

}  // namespace

state& host() { return the_state; }

void reset() {
    the_state = state{};
    ImportTable.panels.table = &table;
}

}  // namespace sound_host

using sound_host::host;
using sound_world::event;
using sound_world::op;

library_handle platform_get_module_handle(const char* name) {
    const bool right = std::string_view(name) == "GaugeSound";
    host().events.push_back({op::get_module_handle, right});
    return right && host().library.loaded() ? &sound_host::image_marker : nullptr;
}

library_handle platform_load_library(const char* name) {
    const bool right = std::string_view(name) == "GaugeSound";
    // load is tried for the right name only, so another name leaves the loader's state as it was.
    const bool loaded = right && host().library.load();
    host().events.push_back({op::load_library, right, loaded});
    return loaded ? &sound_host::image_marker : nullptr;
}

entry_point platform_get_proc_address(library_handle library, const char* export_name) {
    const bool ok = sound_host::valid(library);
    const int index = sound_world::export_from_name(export_name);
    host().events.push_back({op::get_proc_address, ok, index});
    if (!ok || index < 0 || !host().library.has_export(index)) return nullptr;
    switch (index) {
    case 0: return reinterpret_cast<entry_point>(&sound_host::stand_in_play);
    case 1: return reinterpret_cast<entry_point>(&sound_host::stand_in_stop);
    default: return reinterpret_cast<entry_point>(&sound_host::stand_in_terminate);
    }
}

void platform_free_library(library_handle library) {
    // Judged before the release, which could unload the library and turn the answer to false.
    const bool ok = sound_host::valid(library);
    host().events.push_back({op::free_library, ok});
    if (ok) host().library.release();
}

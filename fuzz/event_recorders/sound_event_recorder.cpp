/*
 * Stands in for the libraries, the sound player and the panel variables around the sound gauge,
 * and turns each call into an event in one shared log. Library and player calls arrive through
 * observers, variable calls through the four filled slots of the panel table. Call reset first,
 * since it installs these and leaves no player; put_player_file then makes one loadable, and the
 * remaining functions change its references as an outside program would.
 */
#include "sound_event_recorder.h"

#include <string_view>
#include <vector>

#include "fake_libraries.h"
#include "fake_sound_player.h"
#include "gauge_sound_calls.h"
#include "panel_services.h"
#include "panel_table.h"

namespace sound_recorder {
namespace {

using sound_world::event;
using sound_world::op;

state the_state;

void emit(event e) { the_state.events.push_back(e); }

bool right_name(const char* name) { return std::string_view(name) == sound_player_library_name; }

void record_library_call(const library_call& call) {
    switch (call.kind) {
    case library_call_kind::get_module_handle:
        emit({op::get_module_handle, right_name(call.name)});
        break;
    case library_call_kind::load_library:
        // The second value tells whether the load gave a handle, so failed loads are logged too.
        emit({op::load_library, right_name(call.name), call.handle != nullptr});
        break;
    case library_call_kind::get_proc_address:
        emit({op::get_proc_address, call.handle_mapped,
              sound_world::export_from_name(call.export_name)});
        break;
    case library_call_kind::free_library:
        emit({op::free_library, call.handle_mapped});
        break;
    }
}

void record_player_call(const gauge_sound_call& call) {
    // A player call while nothing holds the library would run unmapped code in a real process. The
    // fault event goes in ahead of the call's own event, so the log shows which call caused it.
    if (player_references() == 0) emit({op::fault, sound_world::call_into_unloaded_player});
    switch (call.kind) {
    case gauge_sound_call_kind::play:
        emit({op::play, sound_world::slot_from_wav_path(call.wav_path),
              sound_world::slot_from_sound_name(call.sound_name), call.mode});
        break;
    case gauge_sound_call_kind::stop:
        emit({op::stop, sound_world::slot_from_sound_name(call.sound_name)});
        break;
    case gauge_sound_call_kind::terminate:
        emit({op::terminate});
        break;
    }
}

std::int32_t FSAPI register_variable(const char* name) {
    const int index = sound_world::variable_from_name(name);
    emit({op::register_variable, index});
    // The name is already logged with its negative index; returning here keeps that index out of
    // the registered array.
    if (index < 0) return sound_world::unknown_identifier;
    // Registering a name again gives the same identifier and leaves the variable's value as it
    // was.
    the_state.registered[index] = true;
    return sound_world::identifier_of(index);
}

std::int32_t FSAPI check_variable(const char* name) {
    const int index = sound_world::variable_from_name(name);
    emit({op::check_variable, index});
    // Checking does not register: a known name yields the unknown identifier until
    // register_variable has been called for it.
    return index >= 0 && the_state.registered[index] ? sound_world::identifier_of(index)
                                                     : sound_world::unknown_identifier;
}

double FSAPI get_value(std::int32_t id) {
    emit({op::get_value, id});
    const int index = sound_world::variable_from_identifier(id);
    // The index is tested first because a negative one must not reach the arrays. A variable that
    // is known but not registered reads as 0.0.
    return index >= 0 && the_state.registered[index] ? the_state.variables[index] : 0.0;
}

void FSAPI set_value(std::int32_t id, double value) {
    // Logged before the identifier is checked, so a write that changes nothing still shows in the
    // log.
    emit({op::set_value, id, 0, 0, sound_world::bits_of(value)});
    const int index = sound_world::variable_from_identifier(id);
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

state& recorded() { return the_state; }

void reset() {
    // Clears registrations, values and events together, so identifiers from an earlier run count
    // as unregistered until they are registered again.
    the_state = state{};
    // The model's loader maps the image where it was before, so a handle
    // kept across an unload is good again once the library is reloaded.
    fake_libraries_reset(fake_handles::same_each_mapping);
    set_library_call_observer(record_library_call);
    set_gauge_sound_observer(record_player_call);
    ImportTable.panels.table = &table;
}

int player_references() { return fake_library_references(sound_player_library_name); }

void put_player_file(bool present, unsigned export_mask) {
    if (!present) {
        fake_library_uninstall(sound_player_library_name);
        return;
    }
    const fake_export all[sound_world::export_count] = {fake_play_sound(), fake_stop_sound(),
                                                        fake_terminate_sounds()};
    std::vector<fake_export> exports;
    // Bit i of the mask keeps entry i of the array above, so its order matters. A mask of 5 has
    // bits 0 and 2 set and installs play and terminate without stop; 0 installs a library with no
    // exports, which unlike an absent file is still there to be found.
    for (int i = 0; i < sound_world::export_count; ++i)
        if (export_mask >> i & 1) exports.push_back(all[i]);
    fake_library_install(sound_player_library_name, exports);
}

void unload_player_behind_back() { fake_library_force_unload(sound_player_library_name); }

bool another_holder_loads_player() { return fake_library_take_reference(sound_player_library_name); }

void another_holder_frees_player() { fake_library_drop_reference(sound_player_library_name); }

}  // namespace sound_recorder

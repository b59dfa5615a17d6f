#include "sound_event_recorder.h"

#include <string_view>
#include <vector>

#include "fake_libraries.h"
#include "fake_sound_player.h"
#include "gauge_sound_calls.h"
#include "panel_services.h"
#include "panel_stand_in.h"
#include "panel_table.h"
#include "variable_store.h"

namespace sound_recorder {
namespace {

using sound_world::event;
using sound_world::op;

state the_state;

void emit(event e) { the_state.events.push_back(e); }

bool right_name(const char* name) { return std::string_view(name) == sound_world::player_library_name; }

void record_library_call(const library_call& call) {
    library_fact fact{};
    switch (call.kind) {
    case library_call_kind::get_module_handle:
        fact = {library_fact::look_up, right_name(call.name), false, false};
        break;
    case library_call_kind::load_library:
        fact = {library_fact::load, right_name(call.name), false, false};
        break;
    case library_call_kind::get_proc_address:
        // No name is judged for this call, so name_right is set true and cannot count against it;
        // the handle is what matters.
        fact = {library_fact::get_proc_address, true, call.handle != nullptr, call.handle_mapped};
        break;
    case library_call_kind::free_library:
        fact = {library_fact::free_library, true, call.handle != nullptr, call.handle_mapped};
        break;
    }
    the_state.library_calls.push_back(fact);
}

void record_player_call(const gauge_sound_call& call) {
    // Emitted before the call's own event, so the log shows the fault first and then the call that
    // caused it.
    if (player_references() == 0) emit({op::fault, sound_world::call_into_unloaded_player});
    switch (call.kind) {
    case gauge_sound_call_kind::play:
        // Path and name are resolved to slots separately, so a play whose two arguments name
        // different slots remains visible in the event.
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

// The sound gauge calls no other slot: every other one traps.
PANELS table = make_panel_table(sound_world::sound_gauge_services(panel_stand_in_services()));

}  // namespace

state& recorded() { return the_state; }

void reset() {
    // Both logs are emptied here, so references and events taken from an earlier run do not
    // survive.
    the_state = state{};
    // Scattered identifiers: a module that passes positions where
    // identifiers belong reads and writes the wrong variables.
    panel_stand_in_reset(panel_identifiers::scattered);
    // The model's loader maps the image where it was before, so a handle
    // kept across an unload is good again once the library is reloaded.
    fake_libraries_reset(fake_handles::same_each_mapping);
    set_library_call_observer(record_library_call);
    set_gauge_sound_observer(record_player_call);
    ImportTable.panels.table = &table;
}

void xml_writes(int index, double value) {
    variable_set_by_name(sound_world::variable_name(index), value);
}

double variable(int index) { return variable_value_by_name(sound_world::variable_name(index)); }

int player_references() { return fake_library_references(sound_world::player_library_name); }

void put_player_file(bool present, unsigned export_mask) {
    if (!present) {
        // With the file absent, export_mask plays no part.
        fake_library_uninstall(sound_world::player_library_name);
        return;
    }
    // The order fixes the meaning of the mask: bit 0 is play, bit 1 stop, bit 2 terminate.
    const fake_export exports_of_player[sound_world::export_count] = {
        fake_play_sound(), fake_stop_sound(), fake_terminate_sounds()};
    std::vector<fake_export> exports;
    // A mask of 5 (binary 101) installs play and terminate but leaves out stop, which gives the
    // gauge a player that lacks one export. A mask of 0 installs a library with none.
    for (int i = 0; i < sound_world::export_count; ++i)
        if (export_mask >> i & 1) exports.push_back(exports_of_player[i]);
    fake_library_install(sound_world::player_library_name, exports);
}

void unload_player_behind_back() { fake_library_force_unload(sound_world::player_library_name); }

bool another_holder_loads_player() { return fake_library_take_reference(sound_world::player_library_name); }

void another_holder_frees_player() { fake_library_drop_reference(sound_world::player_library_name); }

}  // namespace sound_recorder

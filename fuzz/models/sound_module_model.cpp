#include "sound_module_model.h"

namespace model {

using sound_world::event;
using sound_world::op;

void sound_module::resolve_entry_points() {
    if (!holds_library) {
        entry_points = {};
        return;
    }
    const bool valid = handle_valid();
    for (int i = 0; i < sound_world::export_count; ++i) {
        emit({op::get_proc_address, valid, i});
        entry_points[i] = valid && library.has_export(i);
    }
}

void sound_module::load_player() {
    holds_library = library.load();
    emit({op::load_library, 1, holds_library});
    if (holds_library) ++own_references;
}

void sound_module::initialise() {
    if (!holds_library) load_player();
    resolve_entry_points();
    for (int i = 0; i < sound_world::variable_count; ++i) emit({op::register_variable, i});
    registered = true;
}

void sound_module::bind_player() {
    emit({op::get_module_handle, 1});
    holds_library = library.loaded();
    if (!holds_library) {
        own_references = 0;  // nothing loaded: no reference of the module's is left
        load_player();
    }
    resolve_entry_points();
}

void sound_module::poll_variables() {
    std::array<std::int32_t, sound_world::variable_count> ids;
    std::array<double, sound_world::variable_count> values;
    for (int i = 0; i < sound_world::variable_count; ++i) {
        emit({op::check_variable, i});
        ids[i] = registered ? sound_world::identifier_of(i) : sound_world::unknown_identifier;
        emit({op::get_value, ids[i]});
        values[i] = registered ? variables[i] : 0.0;
    }

    const bool can_play = entry_points[0], can_stop = entry_points[1],
               can_terminate = entry_points[2];
    for (int slot = 1; slot <= sound_world::slot_count; ++slot) {
        double& v = values[slot - 1];
        if (v == 1.0) {
            if (can_play) {
                emit({op::play, slot, 0, 0});
                v = 0.0;
            }
        } else if (v == 2.0) {
            if (can_play) {
                emit({op::play, slot, slot, 1});
                v = 0.0;
            }
        } else if (v == 3.0) {
            if (can_stop) {
                emit({op::stop, slot});
                v = 0.0;
            }
        }
    }
    double& stop_all = values[sound_world::stop_variable];
    if (stop_all == 1.0 && can_terminate) {
        emit({op::terminate});
        stop_all = 0.0;
    }

    for (int i = 0; i < sound_world::variable_count; ++i) {
        emit({op::set_value, ids[i], 0, 0, sound_world::bits_of(values[i])});
        if (registered) variables[i] = values[i];
    }
}

void sound_module::update() {
    bind_player();
    poll_variables();
}

void sound_module::kill() {
    bind_player();
    if (entry_points[2]) emit({op::terminate});
    // Only a reference the module took itself is freed, never one for a
    // library it found loaded by someone else.
    if (holds_library && own_references > 0) {
        emit({op::free_library, handle_valid()});
        library.release();
    }
    holds_library = false;
    own_references = 0;
}

}  // namespace model

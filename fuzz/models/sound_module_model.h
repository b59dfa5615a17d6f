// What the sound gauge must do, written out step by step from its rules:
// the player binding at initialise, update and kill, and the polling of the
// 201 variables. It predicts every event the module causes and the value of
// every variable afterwards.
//
// Where the player or one of its exports is missing, no call is made and
// the request stays in its variable for a later update; nothing is ever
// called through a missing handle or entry point.
#pragma once

#include <array>
#include <vector>

#include "../world/sound_world.h"

namespace model {

struct sound_module {
    // The module's own state.
    bool holds_library = false;
    int own_references = 0;  // taken by a successful load, not yet freed
    std::array<bool, sound_world::export_count> entry_points{};

    // The surroundings, as the model expects them to evolve.
    sound_world::loader library;
    bool registered = false;
    std::array<double, sound_world::variable_count> variables{};

    std::vector<sound_world::event> events;

    void initialise();
    void update();
    void kill();

private:
    void emit(sound_world::event e) { events.push_back(e); }
    bool handle_valid() const { return holds_library && library.loaded(); }
    void load_player();
    void resolve_entry_points();
    void bind_player();
    void poll_variables();
};

}  // namespace model

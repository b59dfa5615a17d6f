// The sound gauge's surroundings for the fuzz target: the project's panel,
// library loading and GaugeSound stand-ins; the player's calls are turned
// into the model's events (with the slot each argument names) in one event
// log, the library calls kept apart for the checks of sound_checks.h. The
// panel calls are not recorded: the XML side sees only the variables.
#pragma once

#include <vector>

#include "sound_world.h"

namespace sound_recorder {

// One library call as the rules judge it.
struct library_fact {
    enum kind_t : std::uint8_t { look_up, load, get_proc_address, free_library } kind;
    bool name_right;     // GetModuleHandleA, LoadLibraryA: "GaugeSound"
    bool handle_given;   // GetProcAddress, FreeLibrary: not null
    bool handle_mapped;  // ... and naming a loaded library
};

struct state {
    std::vector<sound_world::event> events;
    std::vector<library_fact> library_calls;
};

state& recorded();
// Fresh surroundings: no player on the search path, none loaded; points
// ImportTable at a panel table of the sound gauge's four services.
void reset();

// The XML side writes and reads the panel variables.
void xml_writes(int index, double value);
double variable(int index);

// The player library as another add-on or the user changes it.
int player_references();
void put_player_file(bool present, unsigned export_mask);  // bit i: export i
void unload_player_behind_back();
bool another_holder_loads_player();   // false when it cannot be loaded
void another_holder_frees_player();

}  // namespace sound_recorder

// The module's binding to the outside sound player GaugeSound: one record
// for the whole module, shared by every instance of the gauge.
#pragma once

#include <cstdint>

#include "gauge_sound_api.h"
#include "library_calls.h"

inline constexpr char sound_player_library_name[] = "GaugeSound";

struct player_binding {
    library_handle library;  // none: nothing held
    gauge_play_sound_fn play_sound;
    gauge_stop_sound_fn stop_sound;
    terminate_sounds_fn terminate_sounds;
    // References the module took itself with a successful LoadLibraryA and
    // has not freed yet. A handle found by name takes none, and another
    // add-on may hold the same library: a kill frees only these. At most 1:
    // the module loads only when it holds no handle or when the library is
    // not loaded at all (and then no reference of its own can be left).
    std::int32_t own_references;
};

// No handle and no entry point while the module is loaded and after kill.
extern player_binding gauge_sound_binding;

// At initialise: load unless a handle is held, then resolve the entry points.
void load_sound_player();
// At every update and at kill: look the library up by name (loading it when
// it is not loaded) and resolve the entry points afresh.
void bind_sound_player();
// At kill: bind, stop all sounds, then drop the module's own reference if
// it holds one; a library it only found by name is left to its holders.
void release_sound_player();

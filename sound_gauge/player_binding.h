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
    // The optional exports, looked up at the first need after each binding
    // (an older player lacks them: null).
    bool extras_resolved;
    gauge_play_sound_at_level_fn play_sound_at_level;
    gauge_set_sound_level_fn set_sound_level;
    gauge_set_caller_level_fn set_caller_level;
    gauge_pause_sounds_fn pause_sounds;
    gauge_resume_sounds_fn resume_sounds;
    gauge_sound_note_fn sound_note;
    // The library of the binding before this one: a different one (or none
    // before) holds nothing of what the module told the old one.
    library_handle previous_library;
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
// The binding with its optional exports looked up (once per binding).
const player_binding& player_extras();
// True when the last binding found another library than the one before:
// the player then holds no sound, level or pause of the module's.
bool player_library_changed();
// One line for the player's log, where the player takes notes.
void note_to_player(const char* line);

// At kill: bind, stop all sounds, run after_stop (if any) while the player
// is still bound, then drop the module's own reference if
// it holds one; a library it only found by name is left to its holders.
void release_sound_player(void (*after_stop)() = nullptr);

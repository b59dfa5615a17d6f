#include "player_binding.h"

constinit player_binding gauge_sound_binding{};

namespace {

// Replaces all three entry points. Without a handle there is nothing to ask:
// GetProcAddress with no handle would search the host program instead.
void resolve_entry_points() {
    if (!gauge_sound_binding.library) {
        gauge_sound_binding.play_sound = nullptr;
        gauge_sound_binding.stop_sound = nullptr;
        gauge_sound_binding.terminate_sounds = nullptr;
        return;
    }
    gauge_sound_binding.play_sound = reinterpret_cast<gauge_play_sound_fn>(
        platform_get_proc_address(gauge_sound_binding.library, "GaugePlaySound"));
    gauge_sound_binding.stop_sound = reinterpret_cast<gauge_stop_sound_fn>(
        platform_get_proc_address(gauge_sound_binding.library, "GaugeStopSound"));
    gauge_sound_binding.terminate_sounds = reinterpret_cast<terminate_sounds_fn>(
        platform_get_proc_address(gauge_sound_binding.library, "TerminateSounds"));
}

// Loads the library, counting the reference when the load succeeds.
void load_library() {
    gauge_sound_binding.library = platform_load_library(sound_player_library_name);
    if (gauge_sound_binding.library) ++gauge_sound_binding.own_references;
}

}  // namespace

void load_sound_player() {
    if (!gauge_sound_binding.library) load_library();
    resolve_entry_points();
}

void bind_sound_player() {
    gauge_sound_binding.library = platform_get_module_handle(sound_player_library_name);
    if (!gauge_sound_binding.library) {
        // Not loaded at all: whatever the module once took is gone with it.
        gauge_sound_binding.own_references = 0;
        load_library();
    }
    resolve_entry_points();
}

void release_sound_player() {
    bind_sound_player();
    if (gauge_sound_binding.terminate_sounds) gauge_sound_binding.terminate_sounds();
    if (gauge_sound_binding.library && gauge_sound_binding.own_references > 0)
        platform_free_library(gauge_sound_binding.library);
    // The entry points may point into an unloaded library now, and the one
    // reference of the module's own is gone.
    gauge_sound_binding = player_binding{};
}

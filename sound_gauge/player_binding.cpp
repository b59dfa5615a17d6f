#include "player_binding.h"

constinit player_binding sound_player{};

namespace {

// Replaces all three entry points. Without a handle there is nothing to ask:
// GetProcAddress with no handle would search the host program instead.
void resolve_entry_points() {
    if (!sound_player.library) {
        sound_player.play_sound = nullptr;
        sound_player.stop_sound = nullptr;
        sound_player.terminate_sounds = nullptr;
        return;
    }
    sound_player.play_sound = reinterpret_cast<gauge_play_sound_fn>(
        platform_get_proc_address(sound_player.library, "GaugePlaySound"));
    sound_player.stop_sound = reinterpret_cast<gauge_stop_sound_fn>(
        platform_get_proc_address(sound_player.library, "GaugeStopSound"));
    sound_player.terminate_sounds = reinterpret_cast<terminate_sounds_fn>(
        platform_get_proc_address(sound_player.library, "TerminateSounds"));
}

// Loads the library, counting the reference when the load succeeds.
void load_library() {
    sound_player.library = platform_load_library(sound_player_library_name);
    if (sound_player.library) ++sound_player.own_references;
}

}  // namespace

void load_sound_player() {
    if (!sound_player.library) load_library();
    resolve_entry_points();
}

void bind_sound_player() {
    sound_player.library = platform_get_module_handle(sound_player_library_name);
    if (!sound_player.library) {
        // Not loaded at all: whatever the module once took is gone with it.
        sound_player.own_references = 0;
        load_library();
    }
    resolve_entry_points();
}

void release_sound_player() {
    bind_sound_player();
    if (sound_player.terminate_sounds) sound_player.terminate_sounds();
    if (sound_player.library && sound_player.own_references > 0)
        platform_free_library(sound_player.library);
    // The entry points may point into an unloaded library now, and the one
    // reference of the module's own is gone.
    sound_player = player_binding{};
}

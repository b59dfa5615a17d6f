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

}  // namespace

void load_sound_player() {
    if (!sound_player.library) sound_player.library = platform_load_library(sound_player_library_name);
    resolve_entry_points();
}

void bind_sound_player() {
    sound_player.library = platform_get_module_handle(sound_player_library_name);
    if (!sound_player.library) sound_player.library = platform_load_library(sound_player_library_name);
    resolve_entry_points();
}

void release_sound_player() {
    bind_sound_player();
    if (sound_player.terminate_sounds) sound_player.terminate_sounds();
    if (sound_player.library) platform_free_library(sound_player.library);
    // The entry points may point into an unloaded library now.
    sound_player = player_binding{};
}

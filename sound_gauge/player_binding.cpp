#include "player_binding.h"

constinit player_binding gauge_sound_binding{};

namespace {

template <typename function>
void look_up(function& slot, const char* name) {
    slot = reinterpret_cast<function>(platform_get_proc_address(gauge_sound_binding.library, name));
}

// Replaces the three entry points and forgets the newer ones, which are
// looked up when first wanted. Without a handle there is nothing to ask:
// GetProcAddress with no handle would search the host program instead.
void resolve_entry_points() {
    gauge_sound_binding.extras_resolved = false;
    gauge_sound_binding.play_sound_at_level = nullptr;
    gauge_sound_binding.set_sound_level = nullptr;
    gauge_sound_binding.set_caller_level = nullptr;
    gauge_sound_binding.pause_sounds = nullptr;
    gauge_sound_binding.resume_sounds = nullptr;
    gauge_sound_binding.sound_note = nullptr;
    if (!gauge_sound_binding.library) {
        gauge_sound_binding.play_sound = nullptr;
        gauge_sound_binding.stop_sound = nullptr;
        gauge_sound_binding.terminate_sounds = nullptr;
        return;
    }
    look_up(gauge_sound_binding.play_sound, "GaugePlaySound");
    look_up(gauge_sound_binding.stop_sound, "GaugeStopSound");
    look_up(gauge_sound_binding.terminate_sounds, "TerminateSounds");
}

// Loads the library, counting the reference when the load succeeds.
void load_library() {
    gauge_sound_binding.library = platform_load_library(sound_player_library_name);
    if (gauge_sound_binding.library) ++gauge_sound_binding.own_references;
}


}  // namespace

const player_binding& player_extras() {
    player_binding& b = gauge_sound_binding;
    if (b.extras_resolved || !b.library) return b;
    b.extras_resolved = true;
    look_up(b.play_sound_at_level, "GaugePlaySoundAtLevel");
    look_up(b.set_sound_level, "GaugeSetSoundLevel");
    look_up(b.set_caller_level, "GaugeSetCallerLevel");
    look_up(b.pause_sounds, "GaugePauseSounds");
    look_up(b.resume_sounds, "GaugeResumeSounds");
    look_up(b.sound_note, "GaugeSoundNote");
    return b;
}

bool player_library_changed() {
    return gauge_sound_binding.library != gauge_sound_binding.previous_library;
}

void note_to_player(const char* line) {
    if (const auto note = player_extras().sound_note) note(line);
}

void load_sound_player() {
    gauge_sound_binding.previous_library = gauge_sound_binding.library;
    if (!gauge_sound_binding.library) load_library();
    resolve_entry_points();
}

void bind_sound_player() {
    gauge_sound_binding.previous_library = gauge_sound_binding.library;
    gauge_sound_binding.library = platform_get_module_handle(sound_player_library_name);
    if (!gauge_sound_binding.library) {
        // Not loaded at all: whatever the module once took is gone with it.
        gauge_sound_binding.own_references = 0;
        load_library();
    }
    resolve_entry_points();
}

void release_sound_player(void (*after_stop)()) {
    bind_sound_player();
    if (gauge_sound_binding.terminate_sounds) gauge_sound_binding.terminate_sounds();
    if (after_stop) after_stop();
    if (gauge_sound_binding.library && gauge_sound_binding.own_references > 0)
        platform_free_library(gauge_sound_binding.library);
    // The entry points may point into an unloaded library now, and the one
    // reference of the module's own is gone.
    gauge_sound_binding = player_binding{};
}

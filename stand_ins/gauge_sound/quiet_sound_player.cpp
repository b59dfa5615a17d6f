/*
 * Answers library loading and export lookup without keeping any state: every load gives the same
 * handle, freeing does nothing, and a lookup leads to a function with an empty body. Nothing is
 * traced or counted, so calls leave no record to check.
 */
#include "quiet_sound_player.h"

#include <string_view>

namespace {
// Only its address matters, as a handle that is not null; the value is never read.
int library_token;
}  // namespace

void GAUGE_SOUND_CALL quiet_play_sound(const char*, const char*, int) {}
void GAUGE_SOUND_CALL quiet_stop_sound(const char*) {}
void GAUGE_SOUND_CALL quiet_terminate_sounds() {}
void GAUGE_SOUND_CALL quiet_play_sound_at_level(const char*, const char*, int, int) {}
void GAUGE_SOUND_CALL quiet_set_sound_level(const char*, int) {}
void GAUGE_SOUND_CALL quiet_set_caller_level(int) {}
// Serves both pausing and resuming, which share a signature, so the two names give the same
// address.
void GAUGE_SOUND_CALL quiet_pause_or_resume() {}
void GAUGE_SOUND_CALL quiet_note(const char*) {}

// The library is always loaded, with every export of gauge_sound_api.h.
library_handle platform_get_module_handle(const char*) { return &library_token; }
library_handle platform_load_library(const char*) { return &library_token; }
void platform_free_library(library_handle) {}

entry_point platform_get_proc_address(library_handle, const char* export_name) {
    // The view makes the comparisons below go by characters and not by pointer. The name must not
    // be null, as its length is measured here.
    const std::string_view name = export_name;
    const auto entry = [](auto function) { return reinterpret_cast<entry_point>(function); };
    if (name == "TerminateSounds") return entry(&quiet_terminate_sounds);
    if (name == "GaugePlaySound") return entry(&quiet_play_sound);
    if (name == "GaugeStopSound") return entry(&quiet_stop_sound);
    if (name == "GaugePlaySoundAtLevel") return entry(&quiet_play_sound_at_level);
    if (name == "GaugeSetSoundLevel") return entry(&quiet_set_sound_level);
    if (name == "GaugeSetCallerLevel") return entry(&quiet_set_caller_level);
    if (name == "GaugePauseSounds" || name == "GaugeResumeSounds") return entry(&quiet_pause_or_resume);
    if (name == "GaugeSoundNote") return entry(&quiet_note);
    // An unknown name gives null, as GetProcAddress does for an export a library lacks.
    return nullptr;
}

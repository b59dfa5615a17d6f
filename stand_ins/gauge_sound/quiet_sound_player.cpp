/*
 * Answers library loading and the player's three calls with functions that do no work.
 */
#include "quiet_sound_player.h"

namespace {
// Only its address is used, as a handle that is not null.
int library_token;
}  // namespace

void GAUGE_SOUND_CALL quiet_play_sound(const char*, const char*, int) {}
void GAUGE_SOUND_CALL quiet_stop_sound(const char*) {}
void GAUGE_SOUND_CALL quiet_terminate_sounds() {}

// The library is always loaded; its three exports tell apart by one letter.
library_handle platform_get_module_handle(const char*) { return &library_token; }
library_handle platform_load_library(const char*) { return &library_token; }
void platform_free_library(library_handle) {}

// Index 5 is 'P' in "GaugePlaySound" and 'S' in "GaugeStopSound", so a name that does not start
// with 'T' needs at least six characters.
entry_point platform_get_proc_address(library_handle, const char* export_name) {
    if (export_name[0] == 'T') return reinterpret_cast<entry_point>(&quiet_terminate_sounds);
    if (export_name[5] == 'P') return reinterpret_cast<entry_point>(&quiet_play_sound);
    return reinterpret_cast<entry_point>(&quiet_stop_sound);
}

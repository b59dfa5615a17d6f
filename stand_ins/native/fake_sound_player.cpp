/*
 * Provides three functions that report their call through the trace and return 1, and wraps each
 * as an export entry that pairs its address with the name it is looked up by.
 */
#include "fake_sound_player.h"

#include <cstdint>

#include "player_binding.h"
#include "trace_sink.h"

namespace {

// The cast to entry_point drops the signature, so the compiler cannot check it at the place of the
// call. Calling convention and parameter types here must therefore match the pointer type the
// caller uses.
std::int32_t SOUND_PLAYER_CALL play_sound(const char* wav_path, const char* sound_name,
                                          std::int32_t mode) {
    emit_trace("GaugeSound: GaugePlaySound(\"%s\", \"%s\", %d)", wav_path, sound_name,
               static_cast<int>(mode));
    return 1;
}

std::int32_t SOUND_PLAYER_CALL stop_sound(const char* sound_name) {
    emit_trace("GaugeSound: GaugeStopSound(\"%s\")", sound_name);
    return 1;
}

std::int32_t SOUND_PLAYER_CALL terminate_sounds() {
    emit_trace("GaugeSound: TerminateSounds()");
    return 1;
}

}  // namespace

fake_export fake_play_sound() {
    return {fake_play_sound_export, reinterpret_cast<entry_point>(&play_sound)};
}
fake_export fake_stop_sound() {
    return {fake_stop_sound_export, reinterpret_cast<entry_point>(&stop_sound)};
}
fake_export fake_terminate_sounds() {
    return {fake_terminate_sounds_export, reinterpret_cast<entry_point>(&terminate_sounds)};
}

void install_fake_sound_player() {
    fake_library_install(sound_player_library_name,
                         {fake_play_sound(), fake_stop_sound(), fake_terminate_sounds()});
}

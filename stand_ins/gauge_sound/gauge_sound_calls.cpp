#include "gauge_sound_calls.h"

#include <type_traits>

#include "trace_channel.h"

// The module calls them through these types.
static_assert(std::is_same_v<decltype(&GaugePlaySound), gauge_play_sound_fn>);
static_assert(std::is_same_v<decltype(&GaugeStopSound), gauge_stop_sound_fn>);
static_assert(std::is_same_v<decltype(&TerminateSounds), terminate_sounds_fn>);

namespace {
const char* text_or_null(const char* text) { return text ? text : "(null)"; }

constinit gauge_sound_observer observer = nullptr;

void observe(const gauge_sound_call& call) {
    if (observer) observer(call);
}
}  // namespace

void set_gauge_sound_observer(gauge_sound_observer new_observer) { observer = new_observer; }

extern "C" {

std::int32_t SOUND_PLAYER_CALL GaugePlaySound(const char* wav_path, const char* sound_name,
                                              std::int32_t mode) {
    emit_trace("GaugeSound: GaugePlaySound(\"%s\", \"%s\", %d)", text_or_null(wav_path),
               text_or_null(sound_name), static_cast<int>(mode));
    observe({gauge_sound_call_kind::play, wav_path, sound_name, mode});
    return 1;
}

std::int32_t SOUND_PLAYER_CALL GaugeStopSound(const char* sound_name) {
    emit_trace("GaugeSound: GaugeStopSound(\"%s\")", text_or_null(sound_name));
    observe({gauge_sound_call_kind::stop, nullptr, sound_name, 0});
    return 1;
}

std::int32_t SOUND_PLAYER_CALL TerminateSounds() {
    emit_trace("GaugeSound: TerminateSounds()");
    observe({gauge_sound_call_kind::terminate, nullptr, nullptr, 0});
    return 1;
}

}  // extern "C"

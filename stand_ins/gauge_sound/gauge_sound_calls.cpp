#include "gauge_sound_calls.h"

#include "trace_channel.h"

// Defined against the player's own declarations (gauge_sound_api.h), which
// the module's pointer types are taken from: a stand-in that differs from
// the DLL does not compile.

namespace {
const char* text_or_null(const char* text) { return text ? text : "(null)"; }

constinit gauge_sound_observer observer = nullptr;

void observe(const gauge_sound_call& call) {
    if (observer) observer(call);
}
}  // namespace

void set_gauge_sound_observer(gauge_sound_observer new_observer) { observer = new_observer; }

extern "C" {

void GAUGE_SOUND_CALL GaugePlaySound(const char* wav_path, const char* sound_name, int mode) {
    emit_trace("GaugeSound: GaugePlaySound(\"%s\", \"%s\", %d)", text_or_null(wav_path),
               text_or_null(sound_name), static_cast<int>(mode));
    observe({gauge_sound_call_kind::play, wav_path, sound_name, mode});
}

void GAUGE_SOUND_CALL GaugeStopSound(const char* sound_name) {
    emit_trace("GaugeSound: GaugeStopSound(\"%s\")", text_or_null(sound_name));
    observe({gauge_sound_call_kind::stop, nullptr, sound_name, 0});
}

void GAUGE_SOUND_CALL TerminateSounds(void) {
    emit_trace("GaugeSound: TerminateSounds()");
    observe({gauge_sound_call_kind::terminate, nullptr, nullptr, 0});
}

}  // extern "C"

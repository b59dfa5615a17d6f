/*
 * Each export first sends a trace line and then passes the same arguments to the observer, on the
 * caller's thread and before it returns. The observer is one pointer shared by the whole process,
 * so setting a new one replaces the last.
 */
#include "gauge_sound_calls.h"

#include "trace_channel.h"

// Defined against the player's own declarations (gauge_sound_api.h), which
// the module's pointer types are taken from: a stand-in that differs from
// the DLL does not compile.

namespace {
// A null pointer given to %s is undefined behaviour, so the trace shows a word instead; the
// observer still gets the null itself.
const char* text_or_null(const char* text) { return text ? text : "(null)"; }

// Set at compile time, so a call made during another file's static initialisation finds null and
// not an unset pointer.
constinit gauge_sound_observer observer = nullptr;

// The call's text pointers are the caller's own, not copies: an observer that keeps the text
// beyond the call must copy it.
void observe(const gauge_sound_call& call) {
    if (observer) observer(call);
}
}  // namespace

void set_gauge_sound_observer(gauge_sound_observer new_observer) { observer = new_observer; }

extern "C" {

void GAUGE_SOUND_CALL GaugePlaySound(const char* wav_path, const char* sound_name, int mode) {
    emit_trace("GaugeSound: GaugePlaySound(\"%s\", \"%s\", %d)", text_or_null(wav_path),
               text_or_null(sound_name), static_cast<int>(mode));
    // A null path with name "A" and mode 2 is traced as ("(null)", "A", 2) and observed as play,
    // null, "A", 2, 0, null. The level 0 is a filler here, so an observer must go by the kind to
    // know which numbers were given.
    observe({gauge_sound_call_kind::play, wav_path, sound_name, mode, 0, nullptr});
}

void GAUGE_SOUND_CALL GaugeStopSound(const char* sound_name) {
    emit_trace("GaugeSound: GaugeStopSound(\"%s\")", text_or_null(sound_name));
    observe({gauge_sound_call_kind::stop, nullptr, sound_name, 0, 0, nullptr});
}

void GAUGE_SOUND_CALL TerminateSounds(void) {
    emit_trace("GaugeSound: TerminateSounds()");
    observe({gauge_sound_call_kind::terminate, nullptr, nullptr, 0, 0, nullptr});
}

void GAUGE_SOUND_CALL GaugePlaySoundAtLevel(const char* wav_path, const char* sound_name, int mode,
                                            int level) {
    emit_trace("GaugeSound: GaugePlaySoundAtLevel(\"%s\", \"%s\", %d, %d)", text_or_null(wav_path),
               text_or_null(sound_name), mode, level);
    observe({gauge_sound_call_kind::play_at_level, wav_path, sound_name, mode, level, nullptr});
}

void GAUGE_SOUND_CALL GaugeSetSoundLevel(const char* sound_name, int level) {
    emit_trace("GaugeSound: GaugeSetSoundLevel(\"%s\", %d)", text_or_null(sound_name), level);
    observe({gauge_sound_call_kind::set_sound_level, nullptr, sound_name, 0, level, nullptr});
}

void GAUGE_SOUND_CALL GaugeSetCallerLevel(int level) {
    emit_trace("GaugeSound: GaugeSetCallerLevel(%d)", level);
    // The level applies to no single sound, so the name stays null, unlike in set_sound_level.
    observe({gauge_sound_call_kind::set_caller_level, nullptr, nullptr, 0, level, nullptr});
}

void GAUGE_SOUND_CALL GaugePauseSounds(void) {
    emit_trace("GaugeSound: GaugePauseSounds()");
    observe({gauge_sound_call_kind::pause, nullptr, nullptr, 0, 0, nullptr});
}

void GAUGE_SOUND_CALL GaugeResumeSounds(void) {
    emit_trace("GaugeSound: GaugeResumeSounds()");
    observe({gauge_sound_call_kind::resume, nullptr, nullptr, 0, 0, nullptr});
}

void GAUGE_SOUND_CALL GaugeSoundNote(const char* line) {
    emit_trace("GaugeSound: GaugeSoundNote(\"%s\")", text_or_null(line));
    // The text goes in the last field, leaving sound_name null, so a note cannot be mistaken for a
    // sound's name.
    observe({gauge_sound_call_kind::note, nullptr, nullptr, 0, 0, line});
}

}  // extern "C"

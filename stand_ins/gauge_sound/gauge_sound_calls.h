// GaugeSound's exports as the stand-in has them (the three every player has,
// and the optional ones of gauge_sound_api.h): each plays nothing
// and reports its call, with its arguments, through the trace channel, e.g.
// "GaugeSound: GaugePlaySound("sound\Veldmark\SND5.wav", "", 0)", and hands
// it to the observer, if one is set. One code for both packagings: the DLL
// and the native in-process library.
#pragma once

#include <cstdint>

#include "gauge_sound_api.h"

enum class gauge_sound_call_kind : std::uint8_t {
    play, stop, terminate, play_at_level, set_sound_level, set_caller_level, pause, resume, note };

// One call as it was made. Fields a call does not have stay null.
struct gauge_sound_call {
    gauge_sound_call_kind kind;
    const char* wav_path;
    const char* sound_name;
    std::int32_t mode;
    std::int32_t level;
    const char* line;  // a note
};
using gauge_sound_observer = void (*)(const gauge_sound_call& call);
void set_gauge_sound_observer(gauge_sound_observer observer);  // null: none

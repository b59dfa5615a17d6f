// GaugeSound.dll's three exports (GaugeSound.def), declared once: the
// player defines them, a gauge calls them through the pointer types. C
// names, the C calling convention (the caller pops), no result.
#pragma once

#if defined(_WIN32) && !defined(_WIN64)
#define GAUGE_SOUND_CALL __cdecl
#else
#define GAUGE_SOUND_CALL
#endif

extern "C" {
void GAUGE_SOUND_CALL GaugePlaySound(const char* wav_path, const char* sound_name, int mode);
void GAUGE_SOUND_CALL GaugeStopSound(const char* sound_name);
void GAUGE_SOUND_CALL TerminateSounds(void);
}

using gauge_play_sound_fn = decltype(&GaugePlaySound);
using gauge_stop_sound_fn = decltype(&GaugeStopSound);
using terminate_sounds_fn = decltype(&TerminateSounds);

// GaugeSound's three exports as the stand-in has them: each plays nothing
// and reports its call, with its arguments, through the trace channel, e.g.
// "GaugeSound: GaugePlaySound("sound\Veldmark\SND5.wav", "", 0)". One code
// for both packagings: the DLL and the native in-process library.
#pragma once

#include <cstdint>

#include "player_binding.h"

extern "C" {
std::int32_t SOUND_PLAYER_CALL GaugePlaySound(const char* wav_path, const char* sound_name,
                                              std::int32_t mode);
std::int32_t SOUND_PLAYER_CALL GaugeStopSound(const char* sound_name);
std::int32_t SOUND_PLAYER_CALL TerminateSounds();
}

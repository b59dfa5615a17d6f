// GaugeSound.dll's exports (GaugeSound.def), declared once: the player
// defines them, a gauge calls them through the pointer types. C names, the
// C calling convention (the caller pops), no result.
//
// The first three are every player's. The others are optional for a
// caller: an older GaugeSound.dll lacks them, so a gauge looks each one up
// by name and does without it when it is missing. Levels are in hundredths
// of a decibel, 0 full level down to -10000 silent; a level outside is held
// at the nearer end. "The caller" is the module the call returns to: a
// caller's sounds are those it started, with either play.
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

// GaugePlaySound with the sound's own level. At level 0 the same as
// GaugePlaySound.
void GAUGE_SOUND_CALL GaugePlaySoundAtLevel(const char* wav_path, const char* sound_name,
                                            int mode, int level);
// The own level of the sound playing under that name, moving there over a
// few milliseconds; an unknown or empty name does nothing.
void GAUGE_SOUND_CALL GaugeSetSoundLevel(const char* sound_name, int level);
// A level over all of the caller's sounds, added to each one's own (0: none),
// moving there over a few milliseconds; sounds it starts later take it too.
void GAUGE_SOUND_CALL GaugeSetCallerLevel(int level);
// Pauses every sound of the caller where it is, fading out over a few
// milliseconds; a sound it starts while paused waits at its start.
void GAUGE_SOUND_CALL GaugePauseSounds(void);
// Each paused sound of the caller goes on from where it was, fading in.
void GAUGE_SOUND_CALL GaugeResumeSounds(void);
// One line of the caller's own for the player's log (GaugeSound.log),
// written only where the log is on.
void GAUGE_SOUND_CALL GaugeSoundNote(const char* line);
}

using gauge_play_sound_fn = decltype(&GaugePlaySound);
using gauge_stop_sound_fn = decltype(&GaugeStopSound);
using terminate_sounds_fn = decltype(&TerminateSounds);
using gauge_play_sound_at_level_fn = decltype(&GaugePlaySoundAtLevel);
using gauge_set_sound_level_fn = decltype(&GaugeSetSoundLevel);
using gauge_set_caller_level_fn = decltype(&GaugeSetCallerLevel);
using gauge_pause_sounds_fn = decltype(&GaugePauseSounds);
using gauge_resume_sounds_fn = decltype(&GaugeResumeSounds);
using gauge_sound_note_fn = decltype(&GaugeSoundNote);

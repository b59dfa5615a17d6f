// The effect in each source voice's chain that takes it to silence inside
// XAudio2's own processing: an in-place XAPO on the float samples of any
// channel count and rate, which passes them through until asked to fade,
// then ramps them to silence over about 5 ms of frames (at the rate
// LockForProcess gives), across passes, and stays silent; a voice that
// replaces another rises from silence over the same ramp. XAudio2 2.7 asks
// for it by 2.7's IXAPO IID, 2.8 and 2.9 by theirs; the interface is the same.
#pragma once

#include <unknwn.h>

struct fade_effect;

// With one reference, the caller's; null when out of memory.
fade_effect* make_fade_effect();
// What goes into XAUDIO2_EFFECT_DESCRIPTOR::pEffect (no reference added).
IUnknown* fade_effect_object(fade_effect* effect);
// From any thread: the next processing pass starts the ramp.
void start_fade(fade_effect* effect);
// Before the voice starts: its first samples rise from silence over the
// fade's ramp.
void start_rise(fade_effect* effect);
// True once a whole pass after the ramp's end has been written as silence.
bool fade_has_ended(const fade_effect* effect);
void release_fade_effect(fade_effect* effect);

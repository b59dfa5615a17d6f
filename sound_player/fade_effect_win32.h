// The effect in each source voice's chain that takes it to silence inside
// XAudio2's own processing: an in-place XAPO on the float samples of any
// channel count and rate, which passes them through until asked to fade,
// then ramps them to silence over about 5 ms of frames (at the rate
// LockForProcess gives), across passes, and stays silent; a voice that
// replaces another rises from silence over the same ramp. It also moves
// the voice's level over that ramp, and holds its last 5 ms in a line, so
// that a voice stopped where it is (a pause) fades out on samples it had
// already taken and goes on from the next one. XAudio2 2.7 asks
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
// The gain the voice's level moves to over the ramp; set before the voice
// starts, its first sample has it.
void aim_fade_level(fade_effect* effect, float gain);
// Before the voice is stopped where it is: the samples it took before the
// stop landed fade out of the effect's line. end_pause before it starts
// again: its samples rise from silence, none of them lost.
void start_pause(fade_effect* effect);
void end_pause(fade_effect* effect);
// Whether the samples the voice took have all been heard (its line holds
// only silence): a voice that has ended waits for this.
bool fade_line_drained(const fade_effect* effect);
// True once a whole pass after the ramp's end has been written as silence.
bool fade_has_ended(const fade_effect* effect);
void release_fade_effect(fade_effect* effect);

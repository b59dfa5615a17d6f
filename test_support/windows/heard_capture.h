// Pacing by what has been heard: the Wine tests capture the default device
// through ALSA's file PCM into the file HEARD_CAPTURE names (48 kHz,
// stereo, 16-bit), with the numbered files it begins each time the device
// is opened again. What the mixer has produced is the one clock that a busy
// machine cannot put out of step with what is judged.
#pragma once

#include <string>

bool capture_named();  // HEARD_CAPTURE is set
unsigned long long capture_frames();
// Each returns an empty text, or why it gave up after a generous timeout
// (a mixer that stopped, not a slow one).
// Until the capture has grown by `ms` milliseconds of frames.
std::string wait_heard(unsigned ms);
// Until the capture holds a sound that began after the call, and `ms`
// milliseconds of frames past its start.
std::string wait_sounded(unsigned ms);

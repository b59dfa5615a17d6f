// Pacing by what has been heard: the Wine tests capture the default device
// through ALSA's file PCM into the file HEARD_CAPTURE names (stereo,
// 16-bit, at 48 kHz or HEARD_CAPTURE_RATE), with the numbered files it
// begins each time the device is opened again; on Windows the heard host
// records the device's loopback into such a file (loopback_capture.h).
// What the mixer has produced is the one clock that a busy machine cannot
// put out of step with what is judged.
#pragma once

#include <string>

bool capture_named();  // HEARD_CAPTURE is set
unsigned long long capture_frames();
unsigned capture_rate();
int capture_file_count();  // the device opened so many times
unsigned long long capture_byte_count();
std::string capture_read(unsigned long long from);  // the frames from byte `from` on
// Each returns an empty text, or why it gave up after a generous timeout
// (a mixer that stopped, not a slow one).
// Until the capture has grown by `ms` milliseconds of frames.
std::string wait_heard(unsigned ms);
// Until the capture holds a sound that began after the call, and `ms`
// milliseconds of frames past its start.
std::string wait_sounded(unsigned ms);

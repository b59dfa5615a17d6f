// The capture on Windows: what the default output device plays, recorded
// through WASAPI loopback into a file of 16-bit stereo frames at the
// device's rate, as Wine's ALSA file capture writes it (heard_capture.h),
// so that the programs heard pace by it and the judge reads it alike. A
// silent stream is played beside it, so that the loopback delivers the
// quiet too.
#pragma once

#include <string>

// Empty when recording has begun, with `rate` set; else why not.
std::string loopback_start(const std::wstring& file, unsigned& rate);
void loopback_stop();

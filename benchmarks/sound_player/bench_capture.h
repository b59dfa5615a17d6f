// The capture of Wine's default ALSA device, as the bench's folder holds it
// (capture.raw, then capture.raw.0001 and on, one a time the device was
// opened again): 48 kHz stereo 16-bit frames. Its growth is the device's
// clock, so waits on sound are paced by it, not by the wall clock alone.
#pragma once

#include <cstdint>

constexpr std::uint64_t capture_bytes_per_ms = 48 * 4;

// Bytes captured so far, over every file.
std::uint64_t capture_bytes();
// Returns once the capture has grown by `bytes` past `from`; false after
// `timeout_ms` without that.
bool wait_capture_past(std::uint64_t from, std::uint64_t bytes, unsigned timeout_ms);
// The capture position of the first sample past `from` louder than about
// 1% of full scale; false after `timeout_ms` without one.
bool wait_sound_after(std::uint64_t from, unsigned timeout_ms, std::uint64_t& at);
// Returns once the capture has stopped growing for `still_ms` (the device
// closed with its engine); false after `timeout_ms`.
bool wait_capture_still(unsigned still_ms, unsigned timeout_ms);

// The arithmetic of the fade effect, free of the platform: a linear ramp
// from full gain to silence over `ramp_frames` frames of interleaved float
// samples, carried on across passes of any length, then silence; and the
// same ramp the other way, from silence to full gain, for a voice that
// takes the place of one that fades, so that the two add up to no more
// than the louder of them. Runs on the engine's processing thread: no
// allocation, no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct fade_ramp {
    std::uint32_t channels = 1;
    std::uint32_t ramp_frames = 1;
    std::uint32_t frames_left = 1;  // of the ramp; 0 once silent
};

// 5 ms of frames at the rate, at least one.
constexpr fade_ramp make_fade_ramp(std::uint32_t channels, std::uint32_t frames_per_second) {
    std::uint32_t frames = frames_per_second / 200;
    if (frames == 0) frames = 1;
    return {channels, frames, frames};
}

// Fades one pass in place. `silent_input`: the pass holds silence (its
// samples need not be zeros), whose frames count towards the ramp all the
// same. True when the pass comes out wholly silent: zeros once the ramp
// has ended, the input's own silence before.
inline bool fade_pass(fade_ramp& ramp, float* samples, std::uint32_t frames, bool silent_input) {
    std::uint32_t frame = 0;
    if (silent_input) {
        ramp.frames_left -= ramp.frames_left < frames ? ramp.frames_left : frames;
        if (ramp.frames_left > 0) return true;
    }
    for (; frame < frames && ramp.frames_left > 0; ++frame) {
        --ramp.frames_left;
        const float gain = static_cast<float>(ramp.frames_left) / static_cast<float>(ramp.ramp_frames);
        float* at = samples + std::size_t{frame} * ramp.channels;
        for (std::uint32_t c = 0; c < ramp.channels; ++c) at[c] *= gain;
    }
    if (frame < frames)
        std::memset(samples + std::size_t{frame} * ramp.channels, 0,
                    std::size_t{frames - frame} * ramp.channels * sizeof(float));
    return frame == 0;
}

// Raises one pass in place: frame n of the ramp has gain (n + 1) / ramp_frames,
// what the fade leaves out of its own frame n. Silent passes (a voice not
// yet started) leave the ramp where it is, so that it begins with the
// first samples. Past the ramp the samples pass unchanged.
inline void rise_pass(fade_ramp& ramp, float* samples, std::uint32_t frames, bool silent_input) {
    if (silent_input) return;
    for (std::uint32_t frame = 0; frame < frames && ramp.frames_left > 0; ++frame) {
        --ramp.frames_left;
        const float gain =
            static_cast<float>(ramp.ramp_frames - ramp.frames_left) / static_cast<float>(ramp.ramp_frames);
        float* at = samples + std::size_t{frame} * ramp.channels;
        for (std::uint32_t c = 0; c < ramp.channels; ++c) at[c] *= gain;
    }
}

// A fade asked for while the voice still rises begins at the level the rise
// has reached, and the rise ends there: a voice never grows louder on its
// way out, and one replaced before a sample of it was heard is silent at
// once. So restarts of one name faster than the ramp (a burst of plays)
// add up to no more than one voice. Called once, at the first pass of the
// fade, before either ramp touches it.
inline void begin_fade(fade_ramp& fade, fade_ramp& rise) {
    if (rise.frames_left == 0) return;
    const std::uint32_t reached = rise.ramp_frames - rise.frames_left;
    if (reached < fade.frames_left) fade.frames_left = reached;
    rise.frames_left = 0;
}

// The arithmetic of the fade effect, free of the platform: a linear ramp
// from full gain to silence over `ramp_frames` frames of interleaved float
// samples, carried on across passes of any length, then silence; and the
// same ramp the other way, from silence to full gain, for a voice that
// takes the place of one that fades, so that the two add up to no more
// than the louder of them. Runs on the engine's processing thread: no
// allocation, no lock.
#pragma once

#include <cstddef>
#include <algorithm>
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

// The gain of a level in hundredths of a decibel: 0 is 1, -600 about one
// half, -10000 and below silence; above 0 counts as 0. 10^(level / 2000),
// as a product of the factors of the level's bits: no maths library in a
// guest's DLL.
inline float level_gain(int level) {
    if (level >= 0) return 1.0f;
    if (level <= -10000) return 0.0f;
    static constexpr double bit_factors[] = {
        0.99884936993650519, 0.99770006382255327, 0.99540541735152699, 0.9908319448927676,  // 1, 2, 4, 8
        0.98174794301998436, 0.96382902362397049, 0.92896638677993637, 0.86297854776697025,  // 16 .. 128
        0.744731973905989,   0.55462571295791074, 0.30760968147407081, 0.0946237161365793,   // 256 .. 2048
        0.0089536476554959374, 8.0167806338767898e-05,                                       // 4096, 8192
    };
    double gain = 1.0;
    const unsigned down = static_cast<unsigned>(-level);
    for (unsigned bit = 0; bit < 14; ++bit)
        if (down & (1u << bit)) gain *= bit_factors[bit];
    return static_cast<float>(gain);
}

// A gain that moves to where it is aimed over `ramp_frames` frames, in
// equal steps, from wherever it stands when aimed (also in the middle of
// a move); aimed before the first pass, it stands there at once.
struct level_ramp {
    std::uint32_t channels = 1;
    std::uint32_t ramp_frames = 1;
    float gain = 1.0f;
    float target = 1.0f;
    float step = 0.0f;
    std::uint32_t frames_left = 0;  // of the move
};

inline level_ramp make_level_ramp(std::uint32_t channels, std::uint32_t frames_per_second, float gain) {
    const fade_ramp span = make_fade_ramp(channels, frames_per_second);
    return {channels, span.ramp_frames, gain, gain, 0.0f, 0};
}

inline void aim_level(level_ramp& ramp, float target) {
    if (target == ramp.target) return;
    ramp.target = target;
    ramp.frames_left = ramp.ramp_frames;
    ramp.step = (target - ramp.gain) / static_cast<float>(ramp.ramp_frames);
}

// One pass in place. Unchanged at a gain of 1 that stands.
inline void level_pass(level_ramp& ramp, float* samples, std::uint32_t frames) {
    std::uint32_t frame = 0;
    for (; frame < frames && ramp.frames_left > 0; ++frame) {
        --ramp.frames_left;
        ramp.gain = ramp.frames_left == 0 ? ramp.target : ramp.gain + ramp.step;
        float* at = samples + std::size_t{frame} * ramp.channels;
        for (std::uint32_t c = 0; c < ramp.channels; ++c) at[c] *= ramp.gain;
    }
    if (ramp.gain == 1.0f) return;
    for (std::size_t i = std::size_t{frame} * ramp.channels; i < std::size_t{frames} * ramp.channels; ++i)
        samples[i] *= ramp.gain;
}

// The pause, click-free both ways without losing a sample. Every sample
// goes through a line of `length` frames (the ramp's 5 ms), so that what
// the voice had taken when the engine stopped taking its samples (the
// stop lands at a pass's start, after which its passes are silence) is
// still in the line: it is heard fading out, and the voice's place is the
// first sample after it. When the voice goes on, the line, empty by then,
// delays its samples by its length as before, and they rise from silence
// over the same ramp. Sample n before the pause and sample n + 1 after it
// are neighbours of the sound, with silence between them.
//   running   the line passes its samples, delayed
//   closing   a pause has landed: the line's frames fade out
//   closed    silence while the voice takes none
//   opening   the voice takes samples again: the line's silence, then a rise
enum class hold_state : std::uint8_t { running, closing, closed, opening };

struct hold_line {
    float* frames = nullptr;   // length * channels, zeros at the start
    float* scratch = nullptr;  // length * channels more, for a pass that only runs; may be null
    std::uint32_t channels = 1;
    std::uint32_t length = 1;
    std::uint32_t at = 0;         // the oldest frame, next out
    std::uint32_t silent_in = 0;  // frames of silence put in since the last sound, up to length
    hold_state state = hold_state::running;
    std::uint32_t left = 0;       // frames of the ramp, or of the line's silence while opening
    bool rising = false;          // opening: the silence is out, the rise goes on
};

// The floats a line of `length` frames takes, its scratch included.
constexpr std::size_t hold_line_floats(std::uint32_t length, std::uint32_t channels) {
    return 2 * std::size_t{length} * channels;
}

// Whether a pass holds only zeros.
inline bool all_zero(const float* samples, std::uint32_t frames, std::uint32_t channels) {
    for (std::size_t i = 0; i < std::size_t{frames} * channels; ++i)
        if (samples[i] != 0.0f) return false;
    return true;
}

// One pass in place. `paused`: a pause was asked and not undone (or undone
// since the last pass, before the voice was seen to stop); `silent_input`:
// the voice gave only silence this pass. True when the pass comes out
// wholly silent.
inline bool hold_pass(hold_line& line, float* samples, std::uint32_t frames, bool paused, bool silent_input) {
    if (line.state == hold_state::running && paused && silent_input) {
        line.state = hold_state::closing;
        line.left = line.length;
    } else if (line.state == hold_state::closed && !paused && !silent_input) {
        line.state = hold_state::opening;
        line.left = line.length;
        line.rising = false;
    }
    // Most passes only run, and are longer than the line: the samples move
    // on by its length in a few copies, with its frames in front of them.
    if (line.state == hold_state::running && line.scratch && frames >= line.length) {
        const std::size_t held = std::size_t{line.length} * line.channels;
        const std::size_t moved = std::size_t{frames - line.length} * line.channels;
        if (line.at != 0) {
            std::rotate(line.frames, line.frames + std::size_t{line.at} * line.channels, line.frames + held);
            line.at = 0;
        }
        const bool held_silence = line.silent_in >= line.length;
        std::memcpy(line.scratch, samples + moved, held * sizeof(float));
        std::memmove(samples + held, samples, moved * sizeof(float));
        std::memcpy(samples, line.frames, held * sizeof(float));
        std::memcpy(line.frames, line.scratch, held * sizeof(float));
        // A pass not flagged silent counts as sound, zeros or not.
        line.silent_in = silent_input ? std::min(line.length, line.silent_in + frames) : 0;
        return held_silence && silent_input;
    }
    bool heard = false;
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        float* io = samples + std::size_t{frame} * line.channels;
        float* slot = line.frames + std::size_t{line.at} * line.channels;
        float gain = 1.0f;
        switch (line.state) {
        case hold_state::running:
            break;
        case hold_state::closing:
            --line.left;
            gain = static_cast<float>(line.left) / static_cast<float>(line.length);
            if (line.left == 0) line.state = hold_state::closed;
            break;
        case hold_state::closed:
            gain = 0.0f;
            break;
        case hold_state::opening:
            if (!line.rising) {
                // The line's own silence comes out first; the rise starts with the sound.
                gain = 0.0f;
                if (--line.left == 0) {
                    line.rising = true;
                    line.left = line.length;
                }
            } else {
                --line.left;
                gain = static_cast<float>(line.length - line.left) / static_cast<float>(line.length);
                if (line.left == 0) line.state = hold_state::running;
            }
            break;
        }
        bool in_silent = true;
        for (std::uint32_t c = 0; c < line.channels; ++c) {
            const float out = slot[c] * gain;
            slot[c] = io[c];
            in_silent = in_silent && io[c] == 0.0f;
            io[c] = out;
            heard = heard || out != 0.0f;
        }
        line.silent_in = in_silent ? (line.silent_in < line.length ? line.silent_in + 1 : line.length) : 0;
        line.at = line.at + 1 == line.length ? 0 : line.at + 1;
    }
    return !heard;
}

// Whether the line holds nothing to be heard: what went in last was a
// line's length of silence.
inline bool hold_drained(const hold_line& line) { return line.silent_in >= line.length; }

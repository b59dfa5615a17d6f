// The fade's ramp as the engine's passes meet it: passes of any length
// (XAudio2's 480 frames, 441 at 44.1 kHz, odd ones), any channel count,
// silent passes within the ramp, and what is heard: no step larger than
// the sound's own, silence after 5 ms. The level's move and the pause's
// line the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "fade_ramp.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// Fades `samples` (interleaved) in passes of the given lengths, repeated
// until all are done; gives what each pass reported.
std::vector<bool> fade_in_passes(fade_ramp& ramp, std::vector<float>& samples, const std::vector<std::uint32_t>& passes) {
    std::vector<bool> silent;
    const std::size_t frames = samples.size() / ramp.channels;
    std::size_t done = 0;
    for (std::size_t i = 0; done < frames; ++i) {
        auto length = static_cast<std::uint32_t>(std::min<std::size_t>(passes[i % passes.size()], frames - done));
        silent.push_back(fade_pass(ramp, samples.data() + done * ramp.channels, length, false));
        done += length;
    }
    return silent;
}

std::vector<float> sine(double pitch, std::uint32_t rate, std::uint32_t frames, std::uint32_t channels) {
    std::vector<float> samples(std::size_t{frames} * channels);
    for (std::uint32_t n = 0; n < frames; ++n)
        for (std::uint32_t c = 0; c < channels; ++c)
            samples[std::size_t{n} * channels + c] = static_cast<float>(0.8 * std::sin(2 * pi * pitch * n / rate));
    return samples;
}

float largest_step(const std::vector<float>& samples, std::uint32_t channels) {
    float most = 0;
    for (std::size_t i = channels; i < samples.size(); ++i) most = std::max(most, std::abs(samples[i] - samples[i - channels]));
    return most;
}

struct split_case {
    std::uint32_t rate;
    std::uint32_t channels;
    std::vector<std::uint32_t> passes;
};

TEST(FadeRamp, SameRampWhateverThePassesAndChannels) {
    const split_case cases[] = {
        {48000, 2, {480}}, {44100, 1, {441}}, {48000, 6, {1, 7, 13, 480}}, {22050, 8, {1024}}, {8000, 2, {3}},
        {192000, 2, {480, 1}},
    };
    for (const split_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << " Hz, " << c.channels << " channels, passes of " << c.passes[0]);
        const std::uint32_t frames = c.rate / 50;  // 20 ms
        std::vector<float> ones(std::size_t{frames} * c.channels, 1.0f);
        fade_ramp ramp = make_fade_ramp(c.channels, c.rate);
        const std::uint32_t ramp_frames = c.rate / 200;
        EXPECT_EQ(ramp.ramp_frames, ramp_frames);
        fade_in_passes(ramp, ones, c.passes);
        for (std::uint32_t n = 0; n < frames; ++n) {
            const float expected = n < ramp_frames ? static_cast<float>(ramp_frames - 1 - n) / ramp_frames : 0.0f;
            for (std::uint32_t ch = 0; ch < c.channels; ++ch)
                ASSERT_FLOAT_EQ(ones[std::size_t{n} * c.channels + ch], expected) << "frame " << n << ", channel " << ch;
        }
        EXPECT_EQ(ramp.frames_left, 0u);
    }
}

TEST(FadeRamp, NoStepLargerThanTheTonesOwn) {
    // 997 Hz: no pass of 480 frames holds a whole number of its waves.
    for (std::uint32_t start : {0u, 13u, 97u, 240u, 479u}) {
        SCOPED_TRACE(::testing::Message() << "fade from frame " << start);
        std::vector<float> tone = sine(997.0, 48000, 4800, 2);
        const float own = largest_step(tone, 2);
        fade_ramp ramp = make_fade_ramp(2, 48000);
        std::vector<float> faded(tone.begin() + std::size_t{start} * 2, tone.end());
        fade_in_passes(ramp, faded, {480});
        std::vector<float> heard(tone.begin(), tone.begin() + std::size_t{start} * 2);
        heard.insert(heard.end(), faded.begin(), faded.end());
        EXPECT_LE(largest_step(heard, 2), 1.05f * own);
        // Silent 5 ms after the fade began.
        for (std::size_t i = std::size_t{start + 240} * 2; i < heard.size(); ++i) ASSERT_EQ(heard[i], 0.0f) << i;
    }
}

TEST(FadeRamp, SilentPassesSpendTheRampAndSilenceIsZeros) {
    fade_ramp ramp = make_fade_ramp(1, 48000);  // 240 frames
    std::vector<float> pass(100, 0.5f);          // garbage flagged silent: left as it is
    EXPECT_TRUE(fade_pass(ramp, pass.data(), 100, true));
    EXPECT_EQ(ramp.frames_left, 140u);
    EXPECT_EQ(pass[0], 0.5f);
    std::vector<float> ones(200, 1.0f);
    EXPECT_FALSE(fade_pass(ramp, ones.data(), 200, false));
    EXPECT_FLOAT_EQ(ones[0], 139.0f / 240.0f);
    EXPECT_EQ(ones[139], 0.0f);
    EXPECT_EQ(ones[199], 0.0f);
    // Once the ramp is over every pass is zeros, flagged silent or not.
    std::vector<float> after(50, 0.7f);
    EXPECT_TRUE(fade_pass(ramp, after.data(), 50, false));
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](float v) { return v == 0.0f; }));
    std::vector<float> flagged(50, 0.7f);
    EXPECT_TRUE(fade_pass(ramp, flagged.data(), 50, true));
    EXPECT_TRUE(std::all_of(flagged.begin(), flagged.end(), [](float v) { return v == 0.0f; }));
}

TEST(FadeRamp, ASilentPassThatEndsTheRampComesOutAsZeros) {
    fade_ramp ramp = make_fade_ramp(2, 48000);
    std::vector<float> pass(2 * 480, 0.3f);
    EXPECT_TRUE(fade_pass(ramp, pass.data(), 480, true));
    EXPECT_EQ(ramp.frames_left, 0u);
    EXPECT_TRUE(std::all_of(pass.begin(), pass.end(), [](float v) { return v == 0.0f; }));
}

TEST(FadeRamp, ARiseAndAFadeTogetherAddUpToTheSoundItself) {
    // The same tone restarted: the old voice fades as the new one rises,
    // from the same pass on, whatever the passes; their sum never exceeds
    // the tone, so a tone below full scale never reaches it.
    const split_case cases[] = {{48000, 2, {480}}, {44100, 1, {441}}, {48000, 6, {1, 7, 13, 480}}, {8000, 2, {3}}};
    for (const split_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << " Hz, passes of " << c.passes[0]);
        const std::vector<float> tone = sine(997.0, c.rate, c.rate / 50, c.channels);
        std::vector<float> old_voice = tone, new_voice = tone;
        fade_ramp fade = make_fade_ramp(c.channels, c.rate);
        fade_ramp rise = fade;
        fade_in_passes(fade, old_voice, c.passes);
        const std::size_t frames = tone.size() / c.channels;
        for (std::size_t done = 0, i = 0; done < frames; ++i) {
            auto length = static_cast<std::uint32_t>(std::min<std::size_t>(c.passes[i % c.passes.size()], frames - done));
            rise_pass(rise, new_voice.data() + done * c.channels, length, false);
            done += length;
        }
        for (std::size_t i = 0; i < tone.size(); ++i)
            ASSERT_NEAR(old_voice[i] + new_voice[i], tone[i], 1e-6f) << "sample " << i;
        EXPECT_EQ(rise.frames_left, 0u);
    }
}

// A burst of plays under one name: each voice rises and is replaced by the
// next before its rise is over, several within one pass (the first ones
// before a sample of them is heard). Their sum never exceeds one voice, so
// a tone below full scale never reaches it, and its last voice plays whole.
TEST(FadeRamp, RestartsFasterThanTheRampAddUpToNoMoreThanOneVoice) {
    struct row {
        const char* what;
        std::vector<std::uint32_t> starts;  // the frame each voice starts at, the next one's its fade
    };
    const row rows[] = {
        {"ten in one pass", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"one a millisecond", {0, 48, 96, 144, 192, 240, 288}},
        {"in the middle of the rise, then one pass on", {0, 120, 600}},
        {"the first replaced after its rise", {0, 480, 480, 500}},
    };
    constexpr std::uint32_t pass = 480, frames = 4800;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<double> sum(frames, 0.0);
        for (std::size_t v = 0; v < r.starts.size(); ++v) {
            fade_ramp fade = make_fade_ramp(1, 48000), rise = fade;
            const bool replaced = v + 1 < r.starts.size();
            bool begun = false;
            std::vector<float> gains(frames, 1.0f);
            for (std::uint32_t at = 0; at < frames; at += pass) {
                // The engine starts the voice and asks its fade at pass bounds.
                const bool started = at + pass > r.starts[v];
                const bool fading = replaced && at + pass > r.starts[v + 1];
                if (fading && !begun) begin_fade(fade, rise), begun = true;
                float* samples = gains.data() + at;
                if (!started) std::fill(samples, samples + pass, 0.0f);
                if (rise.frames_left > 0) rise_pass(rise, samples, pass, !started);
                if (fading) fade_pass(fade, samples, pass, !started);
            }
            for (std::uint32_t n = 0; n < frames; ++n) sum[n] += gains[n];
        }
        for (std::uint32_t n = 0; n < frames; ++n) ASSERT_LE(sum[n], 1.0 + 1e-6) << "frame " << n;
        EXPECT_NEAR(sum[frames - 1], 1.0, 1e-6);  // the last voice at full level
    }
}

TEST(FadeRamp, ARiseWaitsForTheFirstSamples) {
    fade_ramp rise = make_fade_ramp(1, 48000);
    std::vector<float> pass(480, 0.5f);
    rise_pass(rise, pass.data(), 480, true);  // a pass before the voice started
    EXPECT_EQ(rise.frames_left, 240u);
    EXPECT_EQ(pass[0], 0.5f);
    rise_pass(rise, pass.data(), 480, false);
    EXPECT_FLOAT_EQ(pass[0], 0.5f / 240);
    EXPECT_FLOAT_EQ(pass[239], 0.5f);
    EXPECT_FLOAT_EQ(pass[479], 0.5f);
}


TEST(LevelGain, HundredthsOfADecibel) {
    const struct {
        int level;
        double gain;
    } rows[] = {
        {0, 1.0}, {1, 1.0}, {INT_MAX, 1.0}, {-600, 0.501187}, {-2000, 0.1}, {-6000, 0.001},
        {-9999, 1.0011e-5}, {-10000, 0.0}, {-10001, 0.0}, {INT_MIN, 0.0},
    };
    for (const auto& row : rows) EXPECT_NEAR(level_gain(row.level), row.gain, row.gain * 1e-4 + 1e-9) << row.level;
}

// Passes of the given lengths over `samples`, the level aimed at `to` at
// frame `aim_at` (a pass bound: the player's thread sets it between passes).
void level_in_passes(level_ramp& ramp, std::vector<float>& samples, std::uint32_t pass, std::uint32_t aim_at,
                     float to) {
    const std::size_t frames = samples.size() / ramp.channels;
    for (std::size_t done = 0; done < frames; done += pass) {
        if (done == aim_at) aim_level(ramp, to);
        auto length = static_cast<std::uint32_t>(std::min<std::size_t>(pass, frames - done));
        level_pass(ramp, samples.data() + done * ramp.channels, length);
    }
}

TEST(LevelRamp, MovesOverFiveMillisecondsWithoutAStep) {
    struct row {
        int from, to;
        std::uint32_t rate, channels, pass;
    };
    const row rows[] = {
        {0, -600, 48000, 2, 480}, {-600, 0, 44100, 1, 441}, {-10000, 0, 48000, 6, 480}, {0, -10000, 22050, 2, 7},
        {-300, -2400, 8000, 1, 80}, {0, 0, 48000, 2, 480},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.from << " to " << r.to << " at " << r.rate << " Hz");
        const std::uint32_t aim_at = r.pass * 4;
        std::vector<float> tone = sine(997.0, r.rate, r.pass * 12, r.channels);
        const std::vector<float> dry = tone;
        const float from = level_gain(r.from), to = level_gain(r.to);
        level_ramp ramp = make_level_ramp(r.channels, r.rate, from);
        level_in_passes(ramp, tone, r.pass, aim_at, to);
        const std::uint32_t ramp_frames = std::max(1u, r.rate / 200);
        for (std::size_t n = 0; n < tone.size() / r.channels; ++n) {
            const float expected = n < aim_at ? from : n + 1 >= aim_at + ramp_frames ? to : -1.0f;
            for (std::uint32_t c = 0; c < r.channels && expected >= 0; ++c)
                ASSERT_FLOAT_EQ(tone[n * r.channels + c], dry[n * r.channels + c] * expected) << "frame " << n;
        }
        // No step larger than the louder of the tone's own at either level.
        EXPECT_LE(largest_step(tone, r.channels), 1.05f * std::max(from, to) * largest_step(dry, r.channels) + 1e-6f);
    }
}

TEST(LevelRamp, AimedAgainInTheMiddleOfAMoveGoesOnFromWhereItStands) {
    level_ramp ramp = make_level_ramp(1, 48000, 1.0f);
    std::vector<float> ones(480, 1.0f);
    aim_level(ramp, 0.0f);
    level_pass(ramp, ones.data(), 120);  // halfway down
    const float halfway = ones[119];
    EXPECT_NEAR(halfway, 0.5f, 1e-3f);
    aim_level(ramp, 1.0f);
    level_pass(ramp, ones.data() + 120, 360);
    EXPECT_NEAR(ones[120], halfway, 1.0f / 240 + 1e-4f);
    EXPECT_FLOAT_EQ(ones[120 + 239], 1.0f);
    EXPECT_FLOAT_EQ(ones[479], 1.0f);
    // A gain of 1 that stands leaves the samples as they are, bit for bit.
    std::vector<float> odd = {0.1f, -0.3f, 0.7f};
    level_pass(ramp, odd.data(), 3);
    EXPECT_EQ(odd, (std::vector<float>{0.1f, -0.3f, 0.7f}));
}

// A voice whose engine stops taking its samples at pass `pause_pass` (its
// passes are silence from there, as a voice stopped with its effect still
// running gives) and takes them again from pass `resume_pass`, through
// the hold line: what is heard.
struct paused_voice {
    std::vector<float> heard;
    std::size_t taken_before = 0;  // frames the voice had taken when the pause landed
};

paused_voice play_paused(const std::vector<float>& source, std::uint32_t channels, std::uint32_t rate,
                         std::uint32_t pass, std::uint32_t pause_pass, std::uint32_t resume_pass, std::uint32_t passes,
                         bool undone_before_landing = false, bool with_scratch = true) {
    hold_line line;
    line.channels = channels;
    line.length = make_fade_ramp(channels, rate).ramp_frames;
    std::vector<float> storage(hold_line_floats(line.length, channels), 0.0f);
    line.frames = storage.data();
    // Without its scratch the line takes every pass frame by frame.
    if (with_scratch) line.scratch = storage.data() + std::size_t{line.length} * channels;
    paused_voice out;
    std::size_t taken = 0;
    for (std::uint32_t p = 0; p < passes; ++p) {
        const bool stopped = p >= pause_pass && p < resume_pass;
        // The player's flag: set from the pass before the pause lands until
        // the resume, or (undone_before_landing) cleared before it was seen.
        const bool paused = p + 1 >= pause_pass && p < resume_pass && !(undone_before_landing && p >= pause_pass);
        const bool flagged = paused || (undone_before_landing && p == pause_pass);
        std::vector<float> samples(std::size_t{pass} * channels, 0.0f);
        if (!stopped) {
            std::copy(source.begin() + taken * channels, source.begin() + (taken + pass) * channels, samples.begin());
            taken += pass;
        }
        if (p == pause_pass) out.taken_before = taken;
        hold_pass(line, samples.data(), pass, flagged, stopped);
        out.heard.insert(out.heard.end(), samples.begin(), samples.end());
    }
    return out;
}

TEST(HoldLine, APauseFadesOutOnWhatWasTakenAndGoesOnFromTheNextSample) {
    struct row {
        std::uint32_t rate, channels, pass, pause_pass, resume_pass;
    };
    const row rows[] = {
        {48000, 2, 480, 5, 12}, {44100, 1, 441, 3, 4}, {48000, 6, 480, 2, 30}, {22050, 2, 221, 7, 9},
        {8000, 1, 80, 4, 6}, {192000, 2, 1920, 3, 5}, {48000, 2, 100, 9, 14},  // passes shorter than the line
    };
    for (const row& r : rows)
        for (const bool with_scratch : {true, false}) {
            SCOPED_TRACE(::testing::Message() << r.rate << " Hz, " << r.channels << " channels, pause at pass "
                                              << r.pause_pass << ", on at " << r.resume_pass
                                              << (with_scratch ? "" : ", frame by frame"));
            const std::uint32_t passes = r.resume_pass + 6;
            const std::vector<float> source = sine(997.0, r.rate, passes * r.pass, r.channels);
            const paused_voice v =
                play_paused(source, r.channels, r.rate, r.pass, r.pause_pass, r.resume_pass, passes, false, with_scratch);
            const std::uint32_t length = std::max(1u, r.rate / 200);
            const std::size_t landed = std::size_t{r.pause_pass} * r.pass, goes_on = std::size_t{r.resume_pass} * r.pass;
            const std::size_t gap = goes_on - landed;
            for (std::size_t n = 0; n < v.heard.size() / r.channels; ++n) {
                // Heard frame n is the source's frame n - length before the gap,
                // n - length - gap after it; silence between, ramps at its edges.
                float gain = 1.0f;
                std::size_t from = n - length;
                if (n < length) gain = 0.0f, from = 0;
                else if (n >= landed && n < landed + length) gain = static_cast<float>(landed + length - 1 - n) / length;
                else if (n >= landed + length && n < goes_on + length) gain = 0.0f;
                else if (n >= goes_on + length) {
                    from = n - length - gap;
                    if (n < goes_on + 2 * length) gain = static_cast<float>(n - goes_on - length + 1) / length;
                }
                for (std::uint32_t c = 0; c < r.channels; ++c)
                    ASSERT_NEAR(v.heard[n * r.channels + c], source[from * r.channels + c] * gain, 1e-6f) << "frame " << n;
            }
            // Silent within 5 ms of where the pause lands, and no step larger than the tone's own.
            EXPECT_EQ(v.taken_before, landed);
            EXPECT_LE(largest_step(v.heard, r.channels), 1.05f * largest_step(source, r.channels));
        }
}

TEST(HoldLine, APauseUndoneBeforeItWasSeenLandingStillFadesAndRises) {
    // The pause and the going on both came between two passes: the voice
    // gave one silent pass. No step, and nothing of the sound lost.
    const std::vector<float> source = sine(997.0, 48000, 20 * 480, 2);
    const paused_voice v = play_paused(source, 2, 48000, 480, 5, 6, 14, true);
    EXPECT_LE(largest_step(v.heard, 2), 1.05f * largest_step(source, 2));
    // After the rise, the source 480 frames earlier: none skipped.
    for (std::size_t n = 6 * 480 + 480; n < 14 * 480; ++n)
        ASSERT_NEAR(v.heard[n * 2], source[(n - 240 - 480) * 2], 1e-6f) << n;
}

TEST(HoldLine, DrainsAfterItsLengthOfSilence) {
    for (const bool with_scratch : {true, false}) {
        SCOPED_TRACE(with_scratch ? "in copies" : "frame by frame");
        hold_line line;
        line.length = 240;
        std::vector<float> storage(hold_line_floats(240, 1), 0.0f);
        line.frames = storage.data();
        if (with_scratch) line.scratch = storage.data() + 240;
        std::vector<float> sound(480, 0.5f), quiet(480, 0.0f);
        EXPECT_FALSE(hold_pass(line, sound.data(), 480, false, false));
        EXPECT_FALSE(hold_drained(line));
        // The sound's last 5 ms come out in the next pass, then silence.
        EXPECT_FALSE(hold_pass(line, quiet.data(), 480, false, true));
        EXPECT_EQ(quiet[239], 0.5f);
        EXPECT_EQ(quiet[240], 0.0f);
        EXPECT_TRUE(hold_drained(line));
        std::vector<float> after(480, 0.0f);
        EXPECT_TRUE(hold_pass(line, after.data(), 480, false, true));
    }
}

}  // namespace

// The fade's ramp as the engine's passes meet it: passes of any length
// (XAudio2's 480 frames, 441 at 44.1 kHz, odd ones), any channel count,
// silent passes within the ramp, and what is heard: no step larger than
// the sound's own, silence after 5 ms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

}  // namespace

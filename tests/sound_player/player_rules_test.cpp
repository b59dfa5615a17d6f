// What sounds after each request, against the stand-in engine: once and
// repeat, replace by name, stop, terminate, files that cannot play, and a
// device that is missing, lost or changed.
#include <gtest/gtest.h>

#include <memory>

#include "player_rules.h"
#include "sound_engine_stand_in.h"
#include "wav_bytes.h"

namespace {

// A 16-bit mono file whose samples are all `fill`, so each voice shows
// which file it plays.
std::string tone_file(char fill, std::size_t bytes = 64) {
    return riff(pcm_fmt(1, 8000, 16) + chunk("data", samples(bytes, fill)));
}

class PlayerRules : public ::testing::Test {
protected:
    void SetUp() override {
        reset_sound_world();
        put_file("a.wav", tone_file('a'));
        put_file("b.wav", tone_file('b'));
        put_file("c.wav", tone_file('c'));
    }
    void TearDown() override {
        close_player(*player);
        forget_idle_sounds(player->library);
        EXPECT_EQ(world().memory_blocks, 0u);
    }

    void play(const char* path, const char* name, int mode) {
        player_request request;
        if (make_play_request(path, name, mode, request)) apply_request(*player, request);
    }
    void stop(const char* name) {
        player_request request;
        if (make_stop_request(name, request)) apply_request(*player, request);
    }
    void terminate() {
        player_request request;
        make_terminate_request(request);
        apply_request(*player, request);
    }
    // Lets time pass and the player collect what ended.
    bool later(std::uint32_t ms = fade_ms) {
        world().now_ms += ms;
        return advance_voices(*player);
    }
    // The first letter of the samples of each voice that sounds.
    std::string heard() const {
        std::string out;
        for (const recorded_voice* voice : sounding_voices()) out += voice->samples[0];
        return out;
    }

    std::unique_ptr<player_state> player = std::make_unique<player_state>();
};

TEST_F(PlayerRules, ModeOneRepeatsAndAnyOtherModePlaysOnce) {
    struct { int mode; bool repeat; } modes[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {3, false}};
    for (const auto& m : modes) {
        play("a.wav", "", m.mode);
        ASSERT_FALSE(world().voices.empty());
        EXPECT_EQ(world().voices.back().repeat, m.repeat) << "mode " << m.mode;
        EXPECT_EQ(world().voices.back().samples, samples(64, 'a'));
    }
}

TEST_F(PlayerRules, OnlyVoicesThatMayEndByThemselvesAreWatched) {
    EXPECT_FALSE(voices_to_watch(*player));
    play("a.wav", "A", 1);
    play("b.wav", "B", 1);
    EXPECT_FALSE(voices_to_watch(*player)) << "repeating voices end only at a request";
    stop("A");
    EXPECT_TRUE(voices_to_watch(*player)) << "a fade ends by itself";
    later();
    EXPECT_FALSE(voices_to_watch(*player));
    play("c.wav", "", 0);
    EXPECT_TRUE(voices_to_watch(*player)) << "a sound played once ends by itself";
}

TEST_F(PlayerRules, ASoundPlayedOnceGoesAtItsEnd) {
    play("a.wav", "A", 0);
    EXPECT_TRUE(later());
    world().voices[0].finished = true;
    EXPECT_FALSE(later());
    EXPECT_TRUE(world().voices[0].destroyed);
    EXPECT_FALSE(world().voices[0].faded) << "it ended by itself";
}

TEST_F(PlayerRules, ANameSoundsAtMostOnce) {
    play("a.wav", "X", 1);
    play("b.wav", "X", 1);
    EXPECT_EQ(heard(), "b");
    EXPECT_TRUE(world().voices[0].faded);
    later();
    EXPECT_TRUE(world().voices[0].destroyed);
    play("a.wav", "Y", 1);
    play("c.wav", "X", 0);
    EXPECT_EQ(heard(), "ac");
}

TEST_F(PlayerRules, SoundsWithoutANameNeverReplaceEachOther) {
    play("a.wav", "", 1);
    play("a.wav", "", 1);
    play("b.wav", "", 0);
    EXPECT_EQ(heard(), "aab");
}

TEST_F(PlayerRules, StopFadesOnlyThatNameAndThenDestroysIt) {
    play("a.wav", "A", 1);
    play("b.wav", "B", 1);
    play("c.wav", "", 1);
    stop("A");
    EXPECT_EQ(heard(), "bc");
    EXPECT_TRUE(world().voices[0].faded);
    EXPECT_FALSE(world().voices[0].destroyed) << "the fade is heard to its end";
    world().now_ms += fade_ms - 1;
    advance_voices(*player);
    EXPECT_FALSE(world().voices[0].destroyed);
    later(1);
    EXPECT_TRUE(world().voices[0].destroyed);
}

TEST_F(PlayerRules, StopOfAnUnknownOrEmptyNameDoesNothing) {
    play("a.wav", "A", 1);
    play("b.wav", "", 1);
    for (const char* name : {"B", "a", "", "A "}) stop(name);
    EXPECT_EQ(heard(), "ab");
}

TEST_F(PlayerRules, TerminateFadesEverySound) {
    play("a.wav", "A", 1);
    play("b.wav", "", 1);
    play("c.wav", "C", 0);
    terminate();
    EXPECT_EQ(heard(), "");
    for (const recorded_voice& voice : world().voices) EXPECT_TRUE(voice.faded);
    EXPECT_FALSE(later());
    for (const recorded_voice& voice : world().voices) EXPECT_TRUE(voice.destroyed);
    play("a.wav", "A", 1);
    EXPECT_EQ(heard(), "a") << "a name is free again after a terminate";
}

TEST_F(PlayerRules, AFileThatCannotPlayChangesNothingAndIsLogged) {
    put_file("broken.wav", "RIFX\x10\0\0\0WAVEjunk");
    put_file("mp3.wav", riff(chunk("fmt ", fmt_body(0x55, 2, 44100, 0, 1)) + chunk("data", samples(8))));
    play("a.wav", "A", 1);
    play("b.wav", "", 1);
    struct { const char* path; const char* reason; } bad[] = {
        {"missing.wav", "file not found"},
        {"broken.wav", "not a RIFF WAVE file"},
        {"mp3.wav", "unsupported encoding"},
    };
    for (const auto& file : bad) play(file.path, "A", 1);
    EXPECT_EQ(heard(), "ab") << "the sound of the name goes on";
    ASSERT_EQ(world().refusals.size(), std::size(bad));
    for (std::size_t i = 0; i < std::size(bad); ++i)
        EXPECT_EQ(world().refusals[i], std::string(bad[i].path) + ": " + bad[i].reason);
}

TEST_F(PlayerRules, AdpcmPlaysItsDecodedSamplesOrIsRefusedWithoutCodecs) {
    put_file("ima.wav", riff(ima_fmt(1, 22050, 256) + chunk("data", samples(512))));
    play("ima.wav", "", 0);
    ASSERT_EQ(world().voices.size(), 1u);
    EXPECT_EQ(world().voices[0].format_tag, 1) << "PCM";
    EXPECT_EQ(world().voices[0].samples.size(), 2u * 505 * 2) << "two blocks of 505 frames";
    close_player(*player);
    forget_idle_sounds(player->library);
    player = std::make_unique<player_state>();
    reset_sound_world();
    world().codecs = false;
    put_file("ima.wav", riff(ima_fmt(1, 22050, 256) + chunk("data", samples(512))));
    play("ima.wav", "", 0);
    EXPECT_TRUE(world().voices.empty());
    ASSERT_EQ(world().refusals.size(), 1u);
}

TEST_F(PlayerRules, WithoutADeviceNothingIsReadOrStarted) {
    world().device = false;
    play("a.wav", "A", 1);
    stop("A");
    terminate();
    EXPECT_FALSE(later());
    EXPECT_TRUE(world().voices.empty());
    EXPECT_EQ(world().file_reads, 0u);
    EXPECT_EQ(world().engine_opens, 0u);
    world().device = true;  // a headset plugged in
    play("a.wav", "A", 1);
    EXPECT_EQ(heard(), "a");
}

TEST_F(PlayerRules, ALostOrChangedDeviceServesTheNextStartFromANewEngine) {
    play("a.wav", "A", 1);
    world().device_changed = true;
    play("b.wav", "B", 1);
    EXPECT_TRUE(world().voices[0].destroyed) << "the old engine's voices go with it";
    EXPECT_EQ(world().engine_opens, 2u);
    EXPECT_EQ(world().engine_closes, 1u);
    EXPECT_EQ(heard(), "b");
    world().device = false;  // unplugged, no other device
    play("c.wav", "C", 1);
    EXPECT_EQ(heard(), "");
    EXPECT_FALSE(world().engine_is_open);
}

TEST_F(PlayerRules, VoicesOfALostDeviceGoWithoutANewStart) {
    play("a.wav", "A", 1);
    play("b.wav", "", 0);  // never ends: its device is gone
    EXPECT_TRUE(later(device_check_ms));
    world().device = false;
    EXPECT_FALSE(later(device_check_ms));
    for (const recorded_voice& voice : world().voices) EXPECT_TRUE(voice.destroyed);
    EXPECT_FALSE(world().engine_is_open);
}

TEST_F(PlayerRules, ClosingDestroysEveryVoiceAndTheEngine) {
    play("a.wav", "A", 1);
    play("b.wav", "", 0);
    close_player(*player);
    for (const recorded_voice& voice : world().voices) EXPECT_TRUE(voice.destroyed);
    EXPECT_FALSE(world().engine_is_open);
}

}  // namespace

// Sounds read once and kept: a file is read again only when its size or
// write time changed; a changed file's old samples stay while a voice
// plays them; the memory kept stays within its bound, the oldest idle
// sounds giving way.
#include <gtest/gtest.h>

#include <memory>

#include "sound_engine_stand_in.h"
#include "sound_library.h"
#include "wav_bytes.h"

namespace {

std::string tone_file(char fill, std::size_t bytes) {
    return riff(pcm_fmt(1, 8000, 16) + chunk("data", samples(bytes, fill)));
}

class SoundLibrary : public ::testing::Test {
protected:
    void SetUp() override { reset_sound_world(); }
    kept_sound* find(const char* path) {
        const char* reason = nullptr;
        return find_sound(*library, path, reason);
    }
    std::unique_ptr<sound_library> library = std::make_unique<sound_library>();
};

TEST_F(SoundLibrary, AnUnchangedFileIsReadOnceAndKeepsOnlyItsSamples) {
    put_file("a.wav", tone_file('a', 1000));
    kept_sound* first = find("a.wav");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(find("a.wav"), first);
    EXPECT_EQ(world().file_reads, 1u);
    EXPECT_EQ(first->sample_bytes, 1000u);
    EXPECT_EQ(library->kept_bytes, 1000u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(first->samples), 4), "aaaa");
}

TEST_F(SoundLibrary, AChangedFileIsReadAgain) {
    put_file("a.wav", tone_file('a', 100));
    ASSERT_NE(find("a.wav"), nullptr);
    put_file("a.wav", tone_file('b', 100));  // same size, new write time
    kept_sound* again = find("a.wav");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->samples[0], 'b');
    EXPECT_EQ(world().file_reads, 2u);
    EXPECT_EQ(library->kept_bytes, 100u) << "the old samples went";
}

TEST_F(SoundLibrary, OldSamplesStayWhileAVoicePlaysThem) {
    put_file("a.wav", tone_file('a', 100));
    kept_sound* old_sound = find("a.wav");
    add_voice(*library, *old_sound);
    put_file("a.wav", tone_file('b', 200));
    kept_sound* fresh = find("a.wav");
    ASSERT_NE(fresh, old_sound);
    EXPECT_EQ(old_sound->samples[0], 'a');
    EXPECT_EQ(library->kept_bytes, 300u);
    drop_voice(*library, *old_sound);
    EXPECT_EQ(library->kept_bytes, 200u);
    EXPECT_EQ(find("a.wav"), fresh);
}

TEST_F(SoundLibrary, TheOldestIdleSoundsGiveWayToStayWithinTheBound) {
    const std::size_t quarter = kept_sample_bound / 4 - 4096;  // a file a quarter, its header too
    for (const char* path : {"1.wav", "2.wav", "3.wav", "4.wav", "5.wav"})
        put_file(path, tone_file(path[0], quarter));
    kept_sound* one = find("1.wav");
    add_voice(*library, *one);  // playing: it stays
    for (const char* path : {"2.wav", "3.wav", "4.wav", "5.wav"}) ASSERT_NE(find(path), nullptr) << path;
    EXPECT_LE(library->kept_bytes, kept_sample_bound);
    EXPECT_EQ(library->kept_bytes, 4 * quarter);
    EXPECT_EQ(find("1.wav"), one);
    const std::size_t reads = world().file_reads;
    find("2.wav");
    EXPECT_EQ(world().file_reads, reads + 1) << "2.wav, the oldest idle one, gave way";
}

TEST_F(SoundLibrary, ASoundLargerThanTheBoundIsRefused) {
    put_file("huge.wav", tone_file('h', kept_sample_bound + 2));
    const char* reason = nullptr;
    EXPECT_EQ(find_sound(*library, "huge.wav", reason), nullptr);
    EXPECT_STREQ(reason, "file too large");
    EXPECT_EQ(world().memory_blocks, 0u);
}

TEST_F(SoundLibrary, RefusedFilesLeaveNoMemoryBehind) {
    put_file("bad.wav", riff(pcm_fmt(1, 8000, 16)));
    const char* reason = nullptr;
    EXPECT_EQ(find_sound(*library, "bad.wav", reason), nullptr);
    EXPECT_STREQ(reason, "no data chunk");
    EXPECT_EQ(world().memory_blocks, 0u);
    EXPECT_EQ(library->kept_bytes, 0u);
}

}  // namespace

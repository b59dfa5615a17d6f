// Sounds read once and kept: a file is read again only when its size or
// write time changed; a changed file's old samples stay while a voice
// plays them. What a sound takes is known from its header: a kept sound
// takes memory of exactly its size, read in chunks; one larger than the
// bound of one sound, or one that does not fit beside those that play, is
// streamed and takes nothing here. The oldest idle sounds make room.
#include <gtest/gtest.h>

#include <memory>

#include "sound_engine_stand_in.h"
#include "sound_library.h"
#include "wav_bytes.h"

namespace {

constexpr std::size_t megabyte = 1024 * 1024;

// Mono 16-bit frames take two bytes, so `bytes` should be even: the reader drops a partial last
// frame, and the sizes the tests expect would then be one byte off.
std::string tone_file(char fill, std::size_t bytes) {
    return riff(pcm_fmt(1, 8000, 16) + chunk("data", samples(bytes, fill)));
}

// IMA ADPCM, mono, blocks of 256 bytes (505 frames); block k filled with
// fills[k % size], and the fact chunk's length where it is given.
std::string ima_file(std::size_t blocks, const std::string& fills, std::uint32_t fact = 0) {
    // Each block holds one repeated byte, so the decoded samples show which block they came from.
    std::string data;
    for (std::size_t k = 0; k < blocks; ++k) data += samples(256, fills[k % fills.size()]);
    // The fact chunk goes before the data because the reader does not look for one behind it. A
    // `fact` of 0 writes no chunk, which leaves the length to the blocks.
    return riff(ima_fmt(1, 22050, 256) + (fact ? chunk("fact", le32(fact)) : "") + chunk("data", data));
}

// The files, the memory and the read counters belong to a shared world that is reset before each
// test. The library sits behind a pointer so that a test can start again with an empty one. After
// a failed find, `reason` tells why.
class SoundLibrary : public ::testing::Test {
protected:
    void SetUp() override { reset_sound_world(); }
    void TearDown() override {
        // Only idle sounds are forgotten, so voices that a test left playing are cleared first;
        // otherwise their samples would be counted as a leak below.
        for (kept_sound& sound : library->sounds) sound.voices = 0;
        forget_idle_sounds(*library);
        EXPECT_EQ(memory_blocks(), 0u);
    }
    kept_sound* find(const char* path, load_watch watch = {}) {
        return find_sound(*library, path, reason, watch);
    }
    const char* reason = nullptr;
    std::unique_ptr<sound_library> library = std::make_unique<sound_library>();
};

TEST_F(SoundLibrary, AnUnchangedFileIsReadOnceAndTakesExactlyItsSamples) {
    put_file("a.wav", tone_file('a', 1000));
    kept_sound* first = find("a.wav");
    ASSERT_NE(first, nullptr);
    const std::size_t reads = world().file_reads;
    EXPECT_EQ(find("a.wav"), first);
    EXPECT_EQ(world().file_reads, reads) << "kept: not read again";
    EXPECT_FALSE(first->streamed);
    EXPECT_EQ(first->sample_bytes, 1000u);
    EXPECT_EQ(library->kept_bytes, 1000u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(first->samples), 1000), samples(1000, 'a'));
    // The file is 1044 bytes long, 44 of them before the samples, so a copy of the whole file
    // would show in the peak.
    EXPECT_EQ(world().peak_memory_bytes, 1000u) << "no whole-file copy, no estimate";
    EXPECT_EQ(memory_blocks(), 1u);
}

TEST_F(SoundLibrary, AChangedFileIsReadAgain) {
    put_file("a.wav", tone_file('a', 100));
    ASSERT_NE(find("a.wav"), nullptr);
    const std::size_t reads = world().file_reads;
    put_file("a.wav", tone_file('b', 100));  // same size, new write time
    kept_sound* again = find("a.wav");
    ASSERT_NE(again, nullptr);
    // Only the content is compared: the new sound may or may not use the old one's place, so its
    // address proves nothing.
    EXPECT_EQ(again->samples[0], 'b');
    EXPECT_GT(world().file_reads, reads);
    EXPECT_EQ(library->kept_bytes, 100u) << "the old samples went";
}

TEST_F(SoundLibrary, OldSamplesStayWhileAVoicePlaysThem) {
    put_file("a.wav", tone_file('a', 100));
    kept_sound* old_sound = find("a.wav");
    // The voice count is what holds the old samples. Without it the second find would release
    // them, as in the test before.
    add_voice(*library, *old_sound);
    put_file("a.wav", tone_file('b', 200));
    kept_sound* fresh = find("a.wav");
    ASSERT_NE(fresh, old_sound);
    EXPECT_EQ(old_sound->samples[0], 'a');
    // Both versions count while the old one plays, 100 + 200 bytes. Dropping its last voice frees
    // the 100 at once, with no further find needed.
    EXPECT_EQ(library->kept_bytes, 300u);
    drop_voice(*library, *old_sound);
    EXPECT_EQ(library->kept_bytes, 200u);
    EXPECT_EQ(find("a.wav"), fresh);
}

TEST_F(SoundLibrary, TheOldestIdleSoundsGiveWayToStayWithinTheBound) {
    // Four such sounds stay 16384 bytes under the bound and a fifth goes past it, so loading 5.wav
    // must push exactly one out.
    const std::size_t quarter = kept_sample_bound / 4 - 4096;
    for (const char* path : {"1.wav", "2.wav", "3.wav", "4.wav", "5.wav"})
        put_file(path, tone_file(path[0], quarter));
    kept_sound* one = find("1.wav");
    // 1.wav is the oldest of all, so only its voice keeps it from being the one that goes.
    add_voice(*library, *one);  // playing: it stays
    for (const char* path : {"2.wav", "3.wav", "4.wav", "5.wav"}) {
        kept_sound* sound = find(path);
        ASSERT_NE(sound, nullptr) << path;
        EXPECT_FALSE(sound->streamed) << path << ": an idle sound made room";
    }
    EXPECT_EQ(library->kept_bytes, 4 * quarter);
    EXPECT_EQ(find("1.wav"), one);
    // Being forgotten shows only as a new read, so the count is taken just before 2.wav is asked
    // for again.
    const std::size_t reads = world().file_reads;
    find("2.wav");
    EXPECT_GT(world().file_reads, reads) << "2.wav, the oldest idle one, gave way";
}

TEST_F(SoundLibrary, WhatIsKeptOrStreamedIsDecidedFromTheHeaderAlone) {
    // 16612 blocks of 505 frames hold 8389060 frames, just over the 8388608 of 8 Mi, so the fact
    // length decides in both ADPCM cases. Their files are about 4 MB, so a choice made by file
    // size would keep both; one frame more is what turns the second into a streamed sound.
    struct {
        const char* name;
        std::string file;
        bool streamed;
    } cases[] = {
        {"pcm of 16 MB", tone_file('p', largest_kept_sound), false},
        {"pcm of 16 MB and one frame", tone_file('p', largest_kept_sound + 2), true},
        // 8 Mi frames of 16 bits: 16 MB decoded from 4 MB of blocks.
        {"adpcm of 16 MB decoded", ima_file(16612, "a", 8 * megabyte), false},
        {"adpcm of 16 MB and one frame decoded", ima_file(16612, "a", 8 * megabyte + 1), true},
    };
    for (const auto& c : cases) {
        // Each case needs its own world and library, because the read count and the memory peak
        // would otherwise carry over from the case before. The sounds are forgotten at the end of
        // each round, before the next reset.
        SetUp();
        library = std::make_unique<sound_library>();
        put_file("f.wav", c.file);
        kept_sound* sound = find("f.wav");
        ASSERT_NE(sound, nullptr) << c.name << ": " << reason;
        EXPECT_EQ(sound->streamed, c.streamed) << c.name;
        if (c.streamed) {
            EXPECT_EQ(world().file_reads, 1u) << c.name << ": its head only";
            EXPECT_EQ(world().peak_memory_bytes, 0u) << c.name;
            EXPECT_EQ(library->kept_bytes, 0u) << c.name;
        } else {
            EXPECT_EQ(sound->sample_bytes, largest_kept_sound) << c.name;
            // Read in chunks: the decoded samples and at most a chunk of blocks beside them.
            EXPECT_GE(world().peak_memory_bytes, largest_kept_sound) << c.name;
            // The 1010 bytes are one decoded block: 505 frames of two bytes.
            EXPECT_LE(world().peak_memory_bytes, largest_kept_sound + read_chunk_bytes + 1010) << c.name;
            EXPECT_EQ(memory_blocks(), 1u) << c.name;
        }
        forget_idle_sounds(*library);
    }
}

// The two playing sounds take 30 MB and neither can give way. The third, at 4 MB, is far below the
// bound of one sound, so it is streamed for want of room and not for its own size.
TEST_F(SoundLibrary, ASoundThatDoesNotFitBesideThoseThatPlayIsStreamed) {
    put_file("1.wav", tone_file('1', 15 * megabyte));
    put_file("2.wav", tone_file('2', 15 * megabyte));
    put_file("3.wav", tone_file('3', 4 * megabyte));
    for (const char* path : {"1.wav", "2.wav"}) {
        kept_sound* sound = find(path);
        ASSERT_NE(sound, nullptr);
        add_voice(*library, *sound);
    }
    kept_sound* third = find("3.wav");
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third->streamed);
    EXPECT_EQ(library->kept_bytes, 30 * megabyte);
    EXPECT_LE(library->kept_bytes, kept_sample_bound);
}

TEST_F(SoundLibrary, AdpcmIsDecodedBlockByBlockUpToTheFactLength) {
    // The three blocks could give 1515 frames, but the fact chunk says 1017. Two whole blocks give
    // 1010 bytes each, and the third is cut to 7 frames, or 14 bytes.
    put_file("ima.wav", ima_file(3, "abc", 505 * 2 + 7));
    kept_sound* sound = find("ima.wav");
    ASSERT_NE(sound, nullptr) << reason;
    EXPECT_EQ(sound->layout.playable_format[0], 1) << "PCM";
    const std::string expected = samples(1010, 'a') + samples(1010, 'b') + samples(14, 'c');
    ASSERT_EQ(sound->sample_bytes, expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(sound->samples), sound->sample_bytes), expected);
}

TEST_F(SoundLibrary, GLawBytesDecodeToTwiceTheirSize) {
    // Tag 6 is A-law and 7 is mu-law. The three data bytes are odd in number, so the chunk carries
    // a padding byte, which must not be decoded as a fourth sample. The test's codec writes each
    // byte twice.
    for (unsigned tag : {6u, 7u}) {
        const std::string path = std::string("g") + std::to_string(tag) + ".wav";
        put_file(path, riff(chunk("fmt ", fmt_body(tag, 1, 8000, 8, 1)) + chunk("data", "xyz")));
        kept_sound* sound = find(path.c_str());
        ASSERT_NE(sound, nullptr) << reason;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(sound->samples), sound->sample_bytes), "xxyyzz");
    }
}

TEST_F(SoundLibrary, AKeptSoundIsReadInChunksWithTheWatchBetween) {
    put_file("long.wav", tone_file('l', 4 * read_chunk_bytes + 10));
    struct counter {
        int calls = 0;
        int cancel_at = 0;
    } count;
    // The watch is a plain function with a context pointer, and returning false cancels the load.
    // Calls are counted from 1, so a `cancel_at` of 0 matches none and lets the load finish.
    load_watch watch{[](void* c) {
                         auto& n = *static_cast<counter*>(c);
                         return ++n.calls != n.cancel_at;
                     },
                     &count};
    kept_sound* sound = find("long.wav", watch);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(count.calls, 4) << "between five chunks";
    // The first read is the head, which has its own size, so the chunk bound is checked from the
    // second on.
    for (std::size_t i = 1; i < world().reads.size(); ++i) EXPECT_LE(world().reads[i].second, read_chunk_bytes);

    // The first samples are released here so that the block count at the end speaks of the
    // cancelled load alone.
    forget_idle_sounds(*library);
    put_file("long.wav", tone_file('m', 4 * read_chunk_bytes + 10));
    // The watch still points at `count`, so assigning to it is enough to rearm it, now to cancel
    // at the second call.
    count = counter{0, 2};
    const std::size_t reads = world().file_reads;
    EXPECT_EQ(find("long.wav", watch), nullptr);
    // This compares the pointers and not the text, so the library has to hand back
    // `load_cancelled` itself.
    EXPECT_EQ(reason, load_cancelled);
    EXPECT_EQ(world().file_reads, reads + 3) << "the head and two chunks, no more";
    EXPECT_EQ(memory_blocks(), 0u);
}

TEST_F(SoundLibrary, ALongHeadIsTakenForItsLayoutOnlyAndGivenBack) {
    // The LIST chunk puts the samples at offset 100052, beyond the first head, so a longer head
    // has to be held in memory for a while.
    put_file("tagged.wav", riff(pcm_fmt(1, 8000, 16) + chunk("LIST", samples(100000)) + chunk("data", samples(40, 'd'))));
    kept_sound* sound = find("tagged.wav");
    ASSERT_NE(sound, nullptr) << reason;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(sound->samples), sound->sample_bytes), samples(40, 'd'));
    EXPECT_GT(world().peak_memory_bytes, 100000u) << "a head that reaches the data chunk";
    EXPECT_LE(world().peak_memory_bytes, longest_head_bytes);
    EXPECT_EQ(world().memory_bytes, 40u) << "only the samples stay";
}

TEST_F(SoundLibrary, RefusedFilesLeaveNoMemoryBehind) {
    // The second file must be followed past its long chunk before the missing data is known, so a
    // longer head is taken and has to be given back on refusal. In the third, the fmt chunk lies
    // beyond the longest head allowed.
    struct { const char* path; std::string file; const char* reason; } cases[] = {
        {"no_data.wav", riff(pcm_fmt(1, 8000, 16)), "no data chunk"},
        {"long_head.wav", riff(chunk("LIST", samples(100000)) + pcm_fmt(1, 8000, 16)), "no data chunk"},
        {"too_long_head.wav", riff(chunk("LIST", samples(longest_head_bytes)) + pcm_fmt(1, 8000, 16)),
         "chunks before the samples too long"},
    };
    for (const auto& c : cases) {
        put_file(c.path, c.file);
        EXPECT_EQ(find(c.path), nullptr);
        EXPECT_STREQ(reason, c.reason);
        EXPECT_EQ(memory_blocks(), 0u);
        EXPECT_EQ(library->kept_bytes, 0u);
    }
    // The header is good this time; the load fails later, when no codec is found, and must still
    // leave nothing behind.
    world().codecs = false;
    put_file("ima.wav", ima_file(2, "ab"));
    EXPECT_EQ(find("ima.wav"), nullptr);
    EXPECT_STREQ(reason, "no codec decodes its samples");
    EXPECT_EQ(memory_blocks(), 0u);
}

}  // namespace

// What sounds after each request, against the stand-in engine: once and
// repeat, replace by name, stop, terminate, fades, files that cannot play,
// streamed sounds, stops that arrive while a file is read, an engine
// that is missing, lost or whose default device changed, and the levels
// and pauses of each caller.
#include <gtest/gtest.h>

#include <memory>

#include "player_rules.h"
#include "sound_engine_stand_in.h"
#include "wav_bytes.h"

namespace {

// A 16-bit mono file whose samples are all `fill`, so each voice shows
// which file it plays.
std::string tone_file(char fill, std::size_t bytes = 64) {
    // The data chunk holds exactly `bytes` bytes of one letter, so samples(64, 'a') is the whole
    // of what a voice of a.wav must be given.
    return riff(pcm_fmt(1, 8000, 16) + chunk("data", samples(bytes, fill)));
}

// A long IMA ADPCM file (mono, 22.05 kHz, blocks of 505 frames), too long
// to be kept decoded: block k is filled with block_fill(k), which the
// stand-in's codec repeats for each of its decoded bytes.
constexpr std::size_t long_blocks = 17000;
// 17000 blocks of 505 frames are 8,585,000 frames; 200 fewer leaves 8,584,800, so 305 frames of
// the last block count. A player that ignored the fact chunk would sound 200 frames too many
// before it loops.
constexpr std::uint32_t long_frames = long_blocks * 505 - 200;  // the fact: the last block in part
// Neighbouring blocks differ and the letters come round after 26 blocks (k = 0 and k = 26 are both
// 'A'), so a block skipped, doubled or out of turn shows up when the samples are compared.
char block_fill(std::size_t k) { return static_cast<char>('A' + k % 26); }
std::string long_adpcm_file() {
    std::string data;
    // One block is 256 bytes, the block size given to ima_fmt below. In mono IMA ADPCM a 4-byte
    // header carries one sample and the other 252 bytes two each, which makes the 505 frames.
    for (std::size_t k = 0; k < long_blocks; ++k) data += samples(256, block_fill(k));
    return riff(ima_fmt(1, 22050, 256) + chunk("fact", le32(long_frames)) + chunk("data", data));
}
// What the long file plays, from its start.
std::string long_adpcm_decoded() {
    std::string out;
    // 505 frames of 16 bits are 1010 bytes for each block.
    for (std::size_t k = 0; k < long_blocks; ++k) out += samples(1010, block_fill(k));
    // Cuts the 400 bytes the fact chunk leaves out, down to 17,169,600 bytes; this is the length
    // at which a loop has to turn back.
    return out.substr(0, 2u * long_frames);
}

// Drives one player_state by hand. Requests go in through apply_request, time passes in later(),
// and the outcome is read from the global world(): its voices, refusals and engine notes. Voices
// are numbered in the order they were made and stay listed after they are destroyed, so an index
// keeps its meaning through a test.
class PlayerRules : public ::testing::Test {
protected:
    // Tests that run a table of cases call this again for each one, which empties the world and
    // starts the voice numbers at 0 again; they put a new player_state beside it.
    void SetUp() override {
        reset_sound_world();
        put_file("a.wav", tone_file('a'));
        put_file("b.wav", tone_file('b'));
        put_file("c.wav", tone_file('c'));
    }
    // The leak check for the whole suite. Some tests have closed the player themselves by now, so
    // close_player must bear a second call on the same state.
    void TearDown() override {
        close_player(*player);
        EXPECT_EQ(memory_blocks(), 0u) << "close_player gives every sound back";
        EXPECT_EQ(known_file_count(), 0u);
    }

    // What make_play_request returns is not looked at, so a request with a text that is too long
    // still reaches apply_request, where the refusal is logged.
    static player_request play_request(const char* path, const char* name, int mode) {
        player_request request;
        make_play_request(path, name, mode, request);
        return request;
    }
    // Hands the request over even where make_stop_request turns the name down, unlike stop()
    // below; the test of texts that are too long depends on that.
    static player_request stop_request(const char* name) {
        player_request request;
        make_stop_request(name, request);
        return request;
    }
    static player_request terminate_request() {
        player_request request;
        make_terminate_request(request);
        return request;
    }
    void play(const char* path, const char* name, int mode) { apply_request(*player, play_request(path, name, mode)); }
    // Applies the request only if make_stop_request accepts the name, as a caller of the player
    // would.
    void stop(const char* name) {
        player_request request;
        if (make_stop_request(name, request)) apply_request(*player, request);
    }
    void terminate() { apply_request(*player, terminate_request()); }
    // Lets time pass and the player collect what ended.
    bool later(std::uint32_t ms = 10) {
        // The clock moves before the look, so rules that measure time see the new value; later(0)
        // is a look at the same instant. The result is false once nothing sounds, fades or waits
        // for a device.
        world().now_ms += ms;
        return advance_voices(*player);
    }
    // The first letter of the samples of each voice that sounds.
    std::string heard() const {
        // Voices that fade are not among the sounding ones, so after a replacement only the new
        // letter is left. A stream of long.wav from its start shows as 'A', the letter of its
        // block 0.
        std::string out;
        for (const recorded_voice* voice : sounding_voices()) out += voice->samples()[0];
        // Marks the pieces as played without taking them away; the player notices at the next
        // later().
        return out;
    }
    // Every piece a voice had queued is played.
    static void play_out(recorded_voice& voice) { voice.played = voice.pieces.size(); }

    // Held by pointer so that a test with several cases can put a new state in its place. The old
    // one must go through close_player first if it has played anything.
    std::unique_ptr<player_state> player = std::make_unique<player_state>();
};

// Mode 1 alone repeats; 2, 3 and -1 count as played once, just like 0.
TEST_F(PlayerRules, AKeptSoundIsOnePieceRepeatingForModeOneAndPlayedOnceOtherwise) {
    struct { int mode; bool repeat; } modes[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {3, false}};
    for (const auto& m : modes) {
        // Played without a name, so no case replaces the one before it and back() is the voice
        // just made.
        play("a.wav", "", m.mode);
        ASSERT_FALSE(world().voices.empty());
        const recorded_voice& voice = world().voices.back();
        ASSERT_EQ(voice.pieces.size(), 1u) << "mode " << m.mode;
        EXPECT_EQ(voice.pieces[0].repeat, m.repeat) << "mode " << m.mode;
        // True for the loop too: the repeat is a property of the one piece, and no other piece
        // follows it.
        EXPECT_TRUE(voice.pieces[0].last);
        EXPECT_TRUE(voice.playing);
        EXPECT_EQ(voice.samples(), samples(64, 'a'));
    }
}

// Walks through the kinds of voice one after another. The answer must be false in between, or a
// voice left from an earlier step could hide a wrong answer for the next.
TEST_F(PlayerRules, OnlyVoicesThatMayEndByThemselvesOrNeedSamplesAreWatched) {
    put_file("long.wav", long_adpcm_file());
    EXPECT_FALSE(voices_to_watch(*player));
    play("a.wav", "A", 1);
    play("b.wav", "B", 1);
    EXPECT_FALSE(voices_to_watch(*player)) << "repeating voices end only at a request";
    stop("A");
    EXPECT_TRUE(voices_to_watch(*player)) << "a fade ends by itself";
    later();
    EXPECT_FALSE(voices_to_watch(*player));
    play("long.wav", "L", 1);
    EXPECT_TRUE(voices_to_watch(*player)) << "a streamed loop needs its pieces";
    // The stream has to be gone before c.wav starts, since it would keep the answer true by
    // itself.
    stop("L");
    later();
    play("c.wav", "", 0);
    EXPECT_TRUE(voices_to_watch(*player)) << "a sound played once ends by itself";
}

// The voice must outlive a look while its piece is still unplayed, and go at the first look after
// that.
TEST_F(PlayerRules, ASoundPlayedOnceGoesAtItsEnd) {
    play("a.wav", "A", 0);
    EXPECT_TRUE(later());
    play_out(world().voices[0]);
    EXPECT_FALSE(later());
    EXPECT_TRUE(world().voices[0].destroyed);
    EXPECT_FALSE(world().voices[0].faded) << "it ended by itself";
}

// The four plays make voices 0 to 3: a under X, b under X, a under Y, c under X. The last replaces
// b and leaves Y alone, hence "ac"; that c plays once and b repeated makes no difference.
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

// An empty name is no name to match: even the same file played twice gets two voices.
TEST_F(PlayerRules, SoundsWithoutANameNeverReplaceEachOther) {
    play("a.wav", "", 1);
    play("a.wav", "", 1);
    play("b.wav", "", 0);
    EXPECT_EQ(heard(), "aab");
}

TEST_F(PlayerRules, AFadeEndsWhenTheEngineIsSilentOrAfterTheLongestWait) {
    // From here a fade is reported as silent only where the test sets `silent` itself, so the two
    // ways for a fade to end can be told apart.
    world().fades_end_silent = false;
    play("a.wav", "A", 1);
    play("b.wav", "B", 1);
    play("c.wav", "", 1);
    stop("A");
    stop("B");
    EXPECT_EQ(heard(), "c");
    EXPECT_TRUE(world().voices[0].faded);
    // One millisecond short of the longest wait, so neither fade may be cut off yet.
    later(fade_wait_ms - 1);
    EXPECT_FALSE(world().voices[0].destroyed) << "the fade is heard to its end";
    world().voices[1].silent = true;
    // No time passes in this look: voice 1 can go only because it is silent, while voice 0 has
    // still waited one millisecond too little.
    later(0);
    EXPECT_TRUE(world().voices[1].destroyed) << "silent: no need to wait longer";
    EXPECT_FALSE(world().voices[0].destroyed);
    // Brings the wait to exactly fade_wait_ms, which is enough; the limit itself counts as over.
    later(1);
    EXPECT_TRUE(world().voices[0].destroyed) << "a fade the engine never reports ends all the same";
    EXPECT_FALSE(world().voices[2].faded);
}

TEST_F(PlayerRules, StopOfAnUnknownOrEmptyNameDoesNothing) {
    play("a.wav", "A", 1);
    play("b.wav", "", 1);
    // "B" is the file's letter but no voice's name, "a" differs in case, "A " has a space more,
    // and "" must not match the voice of b.wav that was played without a name.
    for (const char* name : {"B", "a", "", "A "}) stop(name);
    EXPECT_EQ(heard(), "ab");
}

// Covers a named loop, a nameless loop and a sound played once; a nameless loop has no name to be
// stopped by, so terminate has to reach it.
TEST_F(PlayerRules, TerminateFadesEverySound) {
    play("a.wav", "A", 1);
    play("b.wav", "", 1);
    play("c.wav", "C", 0);
    terminate();
    EXPECT_EQ(heard(), "");
    for (const recorded_voice& voice : world().voices) EXPECT_TRUE(voice.faded);
    // The test engine reports the fades as silent at once by default, so one look collects the
    // three voices.
    EXPECT_FALSE(later());
    for (const recorded_voice& voice : world().voices) EXPECT_TRUE(voice.destroyed);
    play("a.wav", "A", 1);
    EXPECT_EQ(heard(), "a") << "a name is free again after a terminate";
}

// Each bad play uses the name A, which already sounds: a player that stopped the old sound before
// it knew the new one could play would lose the 'a' here.
TEST_F(PlayerRules, ARequestNotHeardIsLoggedWithItsTrueReasonAndChangesNothing) {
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
    // c.wav is a good file, so this refusal comes from the engine and not from reading the file;
    // it must leave the old sound alone in the same way.
    world().refuses_formats = true;
    play("c.wav", "A", 1);
    EXPECT_EQ(heard(), "ab") << "the sound of the name goes on";
    // One line for each failed play: three for the files and one for the format.
    ASSERT_EQ(world().refusals.size(), std::size(bad) + 1);
    for (std::size_t i = 0; i < std::size(bad); ++i)
        EXPECT_EQ(world().refusals[i], std::string(bad[i].path) + ": " + bad[i].reason);
    EXPECT_EQ(world().refusals.back(), "c.wav: the audio engine refuses its format");
    // The log keeps two kinds of line apart: trouble with one sound goes to refusals, a change of
    // the engine to engine_notes.
    EXPECT_TRUE(world().engine_notes.empty());
}

TEST_F(PlayerRules, APlayBeyondTheVoiceLimitIsLogged) {
    // Nameless, so that none replaces another and the voices add up to the limit.
    for (std::size_t i = 0; i < voice_capacity; ++i) play("a.wav", "", 1);
    play("b.wav", "B", 1);
    // The play past the limit is turned away; no older sound is dropped to make room for it.
    EXPECT_EQ(sounding_voices().size(), voice_capacity);
    ASSERT_EQ(world().refusals.size(), 1u);
    EXPECT_EQ(world().refusals[0], "b.wav: too many sounds playing");
}

TEST_F(PlayerRules, DecodedSoundsPlayAsPcmOrAreRefusedWithoutCodecs) {
    // 512 bytes are two blocks of 256, which decode to 2 * 505 frames of 2 bytes, 2020 bytes in
    // all.
    put_file("ima.wav", riff(ima_fmt(1, 22050, 256) + chunk("data", samples(512))));
    // 30 samples of 8 bits become 30 of 16 bits, so the voice must hold 60 bytes.
    put_file("ulaw.wav", riff(chunk("fmt ", fmt_body(7, 1, 8000, 8, 1)) + chunk("data", samples(30, 'u'))));
    play("ima.wav", "", 0);
    play("ulaw.wav", "", 0);
    ASSERT_EQ(world().voices.size(), 2u);
    EXPECT_EQ(world().voices[0].format_tag, 1) << "PCM";
    EXPECT_EQ(world().voices[0].samples().size(), 2u * 505 * 2) << "two blocks of 505 frames";
    EXPECT_EQ(world().voices[1].format_tag, 1);
    EXPECT_EQ(world().voices[1].samples(), samples(60, 'u'));
    // Gives back the decoded sounds the player keeps. Without this, ima.wav could play again from
    // memory and the missing codec would not be noticed.
    close_player(*player);
    world().codecs = false;
    play("ima.wav", "", 0);
    // Still the two voices from before: the refusal comes before a voice is made.
    EXPECT_EQ(world().voices.size(), 2u);
    ASSERT_EQ(world().refusals.size(), 1u);
    EXPECT_EQ(world().refusals[0], "ima.wav: no codec decodes its samples");
}

// Follows a loop over the whole sound and past its end, comparing every byte given to the voice.
// The numbers come from pieces of 11 blocks: 11 * 1010 = 11,110 bytes, or 5555 frames, about 252
// ms at 22,050 Hz.
TEST_F(PlayerRules, ALongSoundStreamsInOrderAndLoopsBackWithoutAGap) {
    put_file("long.wav", long_adpcm_file());
    const std::string decoded = long_adpcm_decoded();
    play("long.wav", "L", 1);
    ASSERT_EQ(world().voices.size(), 1u);
    recorded_voice& voice = world().voices[0];
    EXPECT_EQ(voice.pieces.size(), stream_pieces) << "a few pieces queued ahead";
    EXPECT_TRUE(voice.playing);
    // The decoded sound is about 17 MB, while three pieces take 33,330 bytes, so this bound fails
    // as soon as the file is decoded in one go.
    EXPECT_LT(world().peak_memory_bytes, 64u * 1024) << "a few pieces, not the sound";
    // Played piece by piece, around the loop's end and on.
    for (std::size_t queued = 3 * 11110; queued < decoded.size() + 3 * 11110;
         queued += voice.pieces.back().bytes.size()) {
        // One piece is played each round and the look must queue another. `queued` counts the
        // bytes handed over so far, starting with the first three pieces; it stops three pieces
        // past the 17,169,600 bytes of the sound, so the turn of the loop lies within what is
        // compared below.
        ++voice.played;
        later();
        ASSERT_EQ(voice.pieces.size() - voice.played, stream_pieces);
    }
    for (const queued_piece& piece : voice.pieces) {
        // Here the loop is made by queueing the start again behind the end, so no piece repeats by
        // itself and none is marked as the last.
        EXPECT_FALSE(piece.repeat);
        EXPECT_FALSE(piece.last);
        EXPECT_LE(piece.bytes.size(), 11110u) << "about 250 ms of whole blocks";
    }
    const std::string heard_samples = voice.samples();
    // The samples of all pieces joined: first the sound in full, then, in the next check, what was
    // queued after the turn against the beginning of the same sound.
    EXPECT_EQ(heard_samples.substr(0, decoded.size()), decoded) << "in order, the fact's length";
    EXPECT_EQ(heard_samples.substr(decoded.size()), decoded.substr(0, heard_samples.size() - decoded.size()))
        << "from the start again, no gap";
    EXPECT_LT(world().peak_memory_bytes, 64u * 1024);
    stop("L");
    later();
    EXPECT_TRUE(voice.destroyed);
    EXPECT_EQ(memory_blocks(), 0u) << "a stopped stream gives its pieces back";
}

// A stream is dry when its voice has played all that was queued before the player looks again. It
// is logged for the first time only, and the feeding goes on.
TEST_F(PlayerRules, AStreamThatRanDryIsLoggedOnce) {
    put_file("long.wav", long_adpcm_file());
    play("long.wav", "L", 1);
    recorded_voice& voice = world().voices[0];
    // Two pieces are still queued at this look, so nothing was missed and nothing may be logged.
    ++voice.played;  // one piece played: fed in time
    later();
    EXPECT_TRUE(world().refusals.empty());
    // Two dry rounds for one line in the log.
    for (int round = 0; round < 2; ++round) {
        voice.played = voice.pieces.size();  // every piece played before the next feed
        later();
    }
    ASSERT_EQ(world().refusals.size(), 1u);
    EXPECT_EQ(world().refusals[0], "long.wav: heard with a gap: the stream ran dry");
    EXPECT_EQ(voice.pieces.size() - voice.played, stream_pieces) << "fed again all the same";
}

TEST_F(PlayerRules, AStreamPlayedOnceEndsWithItsLastPiece) {
    put_file("long.wav", long_adpcm_file());
    const std::string decoded = long_adpcm_decoded();
    play("long.wav", "", 0);
    recorded_voice& voice = world().voices[0];
    // The voice is emptied before each look, which a real one would hear as gaps; this test asks
    // only for the samples and the end, so the log is not checked. The loop ends when the player
    // destroys the voice.
    while (!voice.destroyed) {
        voice.played = voice.pieces.size();
        later();
    }
    EXPECT_EQ(voice.samples(), decoded);
    // The mark on the final piece is what lets a voice that has played everything count as ended,
    // not as run dry.
    EXPECT_TRUE(voice.pieces.back().last);
    EXPECT_EQ(memory_blocks(), 0u);
}

// The pieces read before the cut are still heard. After them the voice ends although it is a loop,
// since its file can no longer be read on.
TEST_F(PlayerRules, AStreamWhoseFileFailsEndsWithWhatItQueuedAndIsLoggedOnce) {
    put_file("long.wav", long_adpcm_file());
    play("long.wav", "L", 1);
    recorded_voice& voice = world().voices[0];
    // 20,000 bytes are some 78 blocks, about seven pieces of 11. The first three are queued
    // already, so the cut is met a few rounds later, well inside the 100 allowed.
    world().files["long.wav"].bytes.resize(20000);  // cut short while it plays
    for (int i = 0; i < 100 && !voice.destroyed; ++i) {
        // The check keeps `played` from passing the pieces there are once no more are queued.
        if (voice.played < voice.pieces.size()) ++voice.played;  // fed in time, piece by piece
        later();
    }
    EXPECT_TRUE(voice.destroyed) << "a loop that cannot be read on ends";
    // Exactly one line: the failure is not repeated at later looks, and the voice that ends on its
    // last pieces is not logged as a stream that ran dry.
    EXPECT_EQ(world().refusals, std::vector<std::string>{"long.wav: file changed while read"});
    EXPECT_EQ(memory_blocks(), 0u);
}

// A request can arrive while apply_request is still busy with a load. The player looks at the
// waiting ones between two chunks and carries out a stop there, since a large file could otherwise
// hold it up.
TEST_F(PlayerRules, AStopThatArrivesWhileAFileIsReadFadesAtOnce) {
    put_file("long.wav", tone_file('l', 4 * read_chunk_bytes));  // four chunks
    play("a.wav", "A", 1);
    play("b.wav", "B", 1);
    // The count of reads serves as the clock: a request set for reads + 2 turns up once two more
    // reads are done.
    const std::size_t reads = world().file_reads;
    request_arrives(stop_request("B"), reads + 2);  // after the head and the first chunk
    // A stop that matches nothing must be taken off the queue too, or the count of waiting
    // requests below would not be 0.
    request_arrives(stop_request("nobody"), reads + 2);
    play("long.wav", "L", 1);
    EXPECT_EQ(heard(), "al");
    EXPECT_EQ(world().voices[1].faded_at_reads, reads + 2) << "B faded between the chunks, not after the load";
    EXPECT_EQ(requests_waiting(), 0u);
}

TEST_F(PlayerRules, AStopOfTheNameThatLoadsOrATerminateCancelsTheLoad) {
    // `name` is what the long file is loaded under, `urgent` what arrives during the load, `heard`
    // what is left. A stop of L takes both the old L and the one being loaded and leaves a; a
    // terminate also cancels a load without a name.
    struct { const char* name; player_request urgent; std::string heard; } cases[] = {
        {"L", stop_request("L"), "a"},    // the old L goes too
        {"L", terminate_request(), ""},
        {"", terminate_request(), ""},
    };
    for (const auto& c : cases) {
        SetUp();
        player = std::make_unique<player_state>();
        put_file("long.wav", tone_file('l', 4 * read_chunk_bytes));
        put_file("old.wav", tone_file('o'));
        play("a.wav", "A", 1);
        play("old.wav", "L", 1);
        const std::size_t reads = world().file_reads;
        // Arrives after the head and the first of the four chunks, so a load that went on
        // regardless would show in the count of reads.
        request_arrives(c.urgent, reads + 2);
        play("long.wav", c.name, 1);
        later();
        EXPECT_EQ(heard(), c.heard) << c.name;
        EXPECT_EQ(world().file_reads, reads + 2) << "the load stopped after its head and first chunk";
        EXPECT_TRUE(world().refusals.empty()) << "a cancelled load is no refusal";
        // The state is replaced in the next round, so what it holds has to be given back here for
        // memory_blocks to reach 0.
        close_player(*player);
        EXPECT_EQ(memory_blocks(), 0u);
    }
}

// With the file kept there is no read during which a request could be noticed, so the player has
// to look at the waiting requests once more before it makes the voice.
TEST_F(PlayerRules, APlayWithItsStopRightBehindItIsNeverStarted) {
    // One gauge update: a play, then a stop of all or of its name, taken
    // by the thread after the play; the file is kept already, so no chunk
    // of a load comes between them.
    struct { const char* name; player_request urgent; std::string heard; } cases[] = {
        {"X", stop_request("X"), "a"},
        {"X", terminate_request(), ""},
        {"", terminate_request(), ""},
        {"X", stop_request("A"), "b"},  // another name: the play goes on, A stops
    };
    for (const auto& c : cases) {
        SetUp();
        player = std::make_unique<player_state>();
        play("b.wav", "B", 1);  // b is kept from here on
        // The voice of B goes while its samples stay with the player, which is the state the case
        // needs.
        stop("B");
        later();
        play("a.wav", "A", 1);
        const std::size_t voices_before = world().voices.size();
        // Arrival at 0 reads means that the request is waiting already when the play is applied.
        request_arrives(c.urgent, 0);
        play("b.wav", c.name, 1);
        later();
        EXPECT_EQ(heard(), c.heard) << c.name;
        // In the last case the stop is for A, so the play under X does get a voice; in the other
        // three the count must not have moved, which shows the sound was not started and then
        // faded.
        if (c.heard != "b") {
            EXPECT_EQ(world().voices.size(), voices_before) << "no voice was made for it";
        }
        EXPECT_EQ(requests_waiting(), 0u);
        close_player(*player);
    }
}

TEST_F(PlayerRules, AStopBehindPlaysIsAppliedBetweenChunksUnlessAPlayOfItsNameIsAhead) {
    // One gauge update in slot order: plays of large files, then stops.
    struct {
        // Waits in front of the stop of B. Whether the stop may overtake it depends on the name it
        // plays under.
        player_request ahead;
        const char* heard;
        // Requests still waiting after the load: only the play of C in the first case, both the
        // play and the stop of B in the second.
        std::size_t left;
    } cases[] = {
        {play_request("c.wav", "C", 1), "al", 1},  // B stops during the load; the play of C waits its turn
        {play_request("c.wav", "B", 1), "abl", 2},  // the stop of B must follow the play of B
    };
    for (const auto& c : cases) {
        SetUp();
        player = std::make_unique<player_state>();
        put_file("long.wav", tone_file('l', 4 * read_chunk_bytes));
        play("a.wav", "A", 1);
        play("b.wav", "B", 1);
        // The order of these two calls is the order in the queue. If the stop overtook a play of
        // the same name, it would stop the old B and the later play would then sound on with
        // nothing to stop it.
        request_arrives(c.ahead, 0);
        request_arrives(stop_request("B"), 0);
        play("long.wav", "L", 1);
        EXPECT_EQ(heard(), c.heard) << c.ahead.name;
        EXPECT_EQ(requests_waiting(), c.left);
        close_player(*player);
    }
}

// Without feeding between chunks a stream would run dry whenever a large file takes longer to read
// than its queued pieces last.
TEST_F(PlayerRules, StreamsAreFedBetweenTheChunksOfALoad) {
    put_file("stream.wav", long_adpcm_file());
    put_file("big.wav", tone_file('g', 8 * read_chunk_bytes));
    play("stream.wav", "S", 1);
    // The reference is used again after big.wav has added a second voice, so world().voices must
    // not move its elements as it grows.
    recorded_voice& stream = world().voices[0];
    const std::size_t queued = stream.pieces.size();
    stream.played = queued;  // it played all it had while the big file is read
    play("big.wav", "G", 1);
    // later() is not called in this test, so new pieces can only have come from inside the play of
    // big.wav.
    EXPECT_GT(stream.pieces.size(), queued) << "fed during the load, not after it";
    EXPECT_EQ(stream.pieces.size() - stream.played, stream_pieces);
}

// Pins down which voices start with a ramp (`rose`) and which at full level. A ramp is due just
// where an older sound of the same name is fading at that moment.
TEST_F(PlayerRules, AReplacementRisesInTheSamePassAsTheOldSoundFades) {
    play("a.wav", "X", 1);
    play("b.wav", "X", 1);  // a restart or a new file under the name
    ASSERT_EQ(world().voices.size(), 2u);
    const recorded_voice& old_voice = world().voices[0];
    const recorded_voice& new_voice = world().voices[1];
    EXPECT_TRUE(old_voice.faded);
    EXPECT_TRUE(new_voice.rose) << "it rises over the ramp the old one falls over";
    // Both happen within one request; the order numbers show which call reached the engine first.
    EXPECT_LT(old_voice.faded_order, new_voice.started_order) << "the fade is asked for before the start";
    play("c.wav", "Y", 1);
    play("a.wav", "", 1);
    EXPECT_FALSE(world().voices[2].rose) << "nothing to take the place of: full at once";
    EXPECT_FALSE(world().voices[3].rose);
    play("missing.wav", "Y", 1);
    EXPECT_FALSE(world().voices[2].faded) << "a file that cannot play replaces nothing";
    // Keeps the stopped Y in its fade, so the play that follows finds it still there. That play is
    // voice 4, since missing.wav made none.
    world().fades_end_silent = false;
    stop("Y");
    play("c.wav", "Y", 1);  // code 3 and code 2 of one slot in quick turn
    EXPECT_TRUE(world().voices[4].rose) << "the old one is still fading out";
}

TEST_F(PlayerRules, AStreamWhoseFileIsReplacedFadesWithNothingOfTheOtherFileHeard) {
    // 18 MB of 'z', a letter block_fill does not give, so a single piece read from this file would
    // break the comparison below.
    const std::string other = riff(pcm_fmt(2, 8000, 16) + chunk("data", samples(18u * 1024 * 1024, 'z')));
    struct {
        const char* how;
        const char* logged;
    } cases[] = {
        {"renamed over", "long.wav: the file was replaced or written over while it played"},
        {"written over in place", "long.wav: the file was replaced or written over while it played"},
        {"deleted", "long.wav: the file was deleted while it played"},
        {"left alone", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        SetUp();
        player = std::make_unique<player_state>();
        put_file("long.wav", long_adpcm_file());
        play("long.wav", "L", 1);
        // Three pieces of the right file are queued by now; the change to the file comes after
        // that, so the player has to find it while it feeds the stream.
        recorded_voice& voice = world().voices[0];
        const std::string how = c.how;
        if (how == "renamed over") replace_file("long.wav", other);
        else if (how == "deleted") delete_file("long.wav");
        else if (how == "written over in place") put_file("long.wav", other);
        // At most six pieces are played, one for each look, which gives the player that many
        // chances to notice. The file left alone goes through all six rounds and must not fade.
        for (int i = 0; i < 6 && !voice.faded; ++i) {
            ++voice.played;
            later();
        }
        // Whatever the voice was given must be the beginning of the old file; it may be cut short,
        // but not go on with other bytes.
        EXPECT_EQ(voice.samples(), long_adpcm_decoded().substr(0, voice.samples().size()))
            << "nothing of the other file is heard";
        EXPECT_EQ(voice.faded, c.logged != nullptr) << "it fades where it cannot go on";
        EXPECT_EQ(world().refusals, c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{});
        close_player(*player);
        // The player remembers a file for as long as a voice streams it; a record left behind
        // would make the next play of that path compare against an outdated one.
        EXPECT_EQ(known_file_count(), 0u) << "the file is forgotten with its voice";
    }
}

TEST_F(PlayerRules, StreamsTakeNoMoreMemoryThanTheirBound) {
    // 8 channels of float at 192 kHz, too long to keep: each stream's
    // pieces are bounded in bytes, and all streams together.
    put_file("wide.wav", riff(chunk("fmt ", fmt_body(3, 8, 192000, 32, 32)) +
                              chunk("data", samples(20u * 1024 * 1024, 'w'))));
    // Counts the plays that really added a voice. The bounds below keep the test free of the exact
    // number: more than 16 must fit, but not all 64.
    std::size_t started = 0;
    for (int i = 0; i < 64; ++i) {
        const std::size_t before = sounding_voices().size();
        play("wide.wav", "", 1);
        started += sounding_voices().size() > before;
    }
    EXPECT_GT(started, 16u);
    EXPECT_LT(started, 64u);
    for (const recorded_voice& voice : world().voices)
        for (const queued_piece& piece : voice.pieces) EXPECT_LE(piece.bytes.size(), largest_stream_piece);
    // The 64 KB on top leave room for small blocks beside the pieces.
    EXPECT_LE(world().peak_memory_bytes, stream_memory_bound + 64u * 1024);
    // Each play that did not start left one line, so started and refused together make 64.
    ASSERT_EQ(world().refusals.size(), 64u - started);
    EXPECT_EQ(world().refusals[0], std::string("wide.wav: ") + stream_memory_full);
}

TEST_F(PlayerRules, TextsTooLongAreLoggedAndNeitherPlayNorStop) {
    // One character too many: a name may have name_capacity - 1 characters.
    const std::string long_name(name_capacity, 'n');
    const std::string long_path(1110, 'p');
    play("a.wav", long_name.substr(0, name_capacity - 1).c_str(), 1);  // the longest name that fits
    play("b.wav", long_name.c_str(), 1);
    play(long_path.c_str(), "", 0);
    // Uses stop_request and not stop(), so the request is applied even though the name does not
    // fit, and is logged.
    apply_request(*player, stop_request(long_name.c_str()));
    // Cut to what fits, the long name is exactly the name a.wav plays under. A stop that went by
    // the cut text would silence the wrong sound.
    EXPECT_EQ(heard(), "a") << "the stop of a longer name does not stop the name it starts with";
    ASSERT_EQ(world().refusals.size(), 3u);
    EXPECT_EQ(world().refusals[0], std::string("b.wav: ") + name_too_long);
    EXPECT_EQ(world().refusals[1], long_path.substr(0, path_capacity - 1) + ": " + path_too_long);
    // A stop has no path, so its line starts with the name, cut to the length that fits.
    EXPECT_EQ(world().refusals[2], long_name.substr(0, name_capacity - 1) + ": " + name_too_long);
}

// A bad file is named as such even when no device is there, since the user can mend it. Of the
// good ones only the loop is remembered; a sound played once would come too late.
TEST_F(PlayerRules, WithoutAnEngineTheFileIsLookedAtFirstAndALoopWaitsForADevice) {
    put_file("broken.wav", "RIFX\x10\0\0\0WAVEjunk");
    world().device = false;
    play("a.wav", "A", 1);
    play("b.wav", "", 0);
    play("missing.wav", "", 0);
    play("broken.wav", "B", 1);
    EXPECT_TRUE(later()) << "the loop waits";
    EXPECT_TRUE(world().voices.empty());
    // An attempt that finds no device does not count as an opened engine.
    EXPECT_EQ(world().engine_opens, 0u);
    EXPECT_EQ(world().refusals, (std::vector<std::string>{"a.wav: no output device: the loop waits for one",
                                                          "b.wav: no output device", "missing.wav: file not found",
                                                          "broken.wav: not a RIFF WAVE file"}));
    EXPECT_FALSE(voices_to_watch(*player)) << "nothing to look at until the engine says";
    world().device = true;  // a headset connected
    // The device alone changes nothing; the player tries again at the look that finds this event.
    world().event = engine_event::device_changed;
    later();
    EXPECT_EQ(heard(), "a");
    // The one note is about the engine made now. The plays that found no device were logged under
    // their own paths, not here.
    EXPECT_EQ(world().engine_notes, std::vector<std::string>{"default device changed; made again, 1 loop started again"});
}

TEST_F(PlayerRules, WithoutXAudio2EachPlaySaysSoAndTheRuntimeIsNamedOnce) {
    world().engine_installed = false;
    play("a.wav", "", 0);
    play("missing.wav", "", 0);
    play("b.wav", "B", 1);
    EXPECT_EQ(world().refusals,
              (std::vector<std::string>{std::string("a.wav: ") + no_audio_engine, "missing.wav: file not found",
                                        "b.wav: no audio engine: the loop waits for one"}));
    // Three plays met the missing engine, yet the advice to install it is given once.
    ASSERT_EQ(world().engine_notes.size(), 1u);
    EXPECT_NE(world().engine_notes[0].find("DirectX End-User Runtime"), std::string::npos);
}

// The engine gives no event in this case; the player has to notice from the count of samples
// played that a voice which should move does not.
TEST_F(PlayerRules, AVoiceWhoseSamplesStandStillCountsAsALostEngine) {
    play("a.wav", "A", 1);
    play("b.wav", "", 0);
    // Four seconds of normal playing, well over the limit, to show that time alone triggers
    // nothing.
    for (int i = 0; i < 40; ++i) later(100);
    EXPECT_EQ(world().engine_opens, 1u) << "samples that move: all is well";
    world().engine_stalls = true;  // the engine's thread ended without a word
    // 800 ms of standstill are not enough; the four looks after them make it 1200 ms, past the
    // second that is allowed.
    for (int i = 0; i < 8; ++i) later(100);
    EXPECT_EQ(world().engine_opens, 1u) << "not before a second has passed";
    for (int i = 0; i < 4; ++i) later(100);
    EXPECT_EQ(world().engine_opens, 2u);
    EXPECT_EQ(heard(), "a") << "the loop started again, the once-sound went";
    EXPECT_EQ(world().engine_notes,
              std::vector<std::string>{"stalled, its samples stood still; made again, 1 loop started again"});
}

// When the time between two looks is far longer than usual, the standstill says nothing about the
// engine, since the thread itself did not run.
TEST_F(PlayerRules, ALookAfterALongGapOnlyTakesTheCountsAfresh) {
    play("a.wav", "A", 1);
    later(100);
    world().engine_stalls = true;
    later(60000);  // the machine slept
    // Only these 300 ms count as standstill; had the 60 seconds before been added, the engine
    // would have been made again.
    later(300);
    EXPECT_EQ(world().engine_opens, 1u);
}

// The change takes two steps: the look that finds the event starts the fades, and a later one
// closes the old engine and starts the loops on the new one. Both ways for a fade to end must lead
// there.
TEST_F(PlayerRules, ADefaultDeviceChangeFadesTheVoicesBeforeTheOldEngineGoes) {
    struct {
        bool fades_report_silence;
        std::uint32_t wait;
    } cases[] = {{true, 10}, {false, fade_wait_ms}};
    for (const auto& c : cases) {
        SetUp();
        player = std::make_unique<player_state>();
        world().fades_end_silent = false;
        play("a.wav", "A", 1);
        play("b.wav", "", 0);
        world().event = engine_event::device_changed;
        later();
        EXPECT_TRUE(world().voices[0].faded && world().voices[1].faded) << "both fade on the old device";
        EXPECT_FALSE(world().voices[0].destroyed);
        // Closing now would cut the sounds off with a click, which the fades are there to avoid.
        EXPECT_EQ(world().engine_closes, 0u) << "the old engine plays the fades";
        EXPECT_TRUE(voices_to_watch(*player));
        if (c.fades_report_silence) world().voices[0].silent = world().voices[1].silent = true;
        // 10 ms are enough where silence was reported; otherwise the full fade_wait_ms has to
        // pass.
        later(c.wait);
        EXPECT_EQ(world().engine_closes, 1u);
        EXPECT_TRUE(world().voices[0].destroyed && world().voices[1].destroyed);
        EXPECT_EQ(heard(), "a") << "the loop again, on the new device";
        EXPECT_EQ(world().engine_notes,
                  std::vector<std::string>{"default device changed; made again, 1 loop started again"});
        close_player(*player);
    }
}

// Requests that come between the two steps of a device change still count: the stop takes B off
// the loops to be restarted, and the play of C waits for the new engine.
TEST_F(PlayerRules, ALoopStoppedWhileTheDeviceChangesDoesNotStartAgain) {
    world().fades_end_silent = false;
    play("a.wav", "A", 1);
    play("b.wav", "B", 1);
    world().event = engine_event::device_changed;
    later();
    stop("B");
    play("c.wav", "C", 1);  // asked for during the change: starts on the new device
    later(fade_wait_ms);
    EXPECT_EQ(heard(), "ac");
}

TEST(PlayerWait, WhileSoundsPlayTheThreadNeverSleepsLongerThanALook) {
    // A wake lost to a lock held too long costs at most one look.
    struct {
        bool sounding, watch;
        // `quiet_for` is the time in ms since anything sounded, `most` the exact wait expected.
        std::uint32_t quiet_for, most;
    } cases[] = {
        {true, true, 0, 10}, {true, false, 0, progress_look_ms}, {false, false, 0, 3000}, {false, false, 2990, 10},
        {false, false, 5000, 0},
    };
    // With nothing sounding the wait is what is left of 3000 ms: 2990 gives 10, and 5000 gives 0.
    // The values are unsigned, so a plain 3000 - 5000 would wrap round to a wait of weeks.
    for (const auto& c : cases)
        EXPECT_EQ(player_wait_ms(c.sounding, c.watch, c.quiet_for), c.most) << c.sounding << c.watch << c.quiet_for;
}

TEST_F(PlayerRules, ALostOrChangedEngineIsMadeAgainWithItsLoopsFromTheirStart) {
    struct { engine_event event; const char* note; } cases[] = {
        {engine_event::lost, "lost; made again, 2 loops started again"},
        {engine_event::device_changed, "default device changed; made again, 2 loops started again"},
    };
    for (const auto& c : cases) {
        SetUp();
        player = std::make_unique<player_state>();
        put_file("long.wav", long_adpcm_file());
        play("a.wav", "A", 1);
        play("long.wav", "L", 1);
        play("b.wav", "B", 1);
        play("c.wav", "", 0);
        stop("B");  // fading: it goes
        // Two of the three pieces are played, so the look after this queues two more and the
        // stream stands well past its start when the engine goes.
        world().voices[1].played = 2;
        later();  // the stream moved on
        world().event = c.event;
        if (c.event == engine_event::lost) world().engine_lost = true;
        EXPECT_TRUE(later());
        EXPECT_EQ(world().engine_closes, 1u);
        EXPECT_EQ(world().engine_opens, 2u);
        // The four voices of the old engine; the two loops come back as voices 4 and 5.
        for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(world().voices[i].destroyed);
        // 'a' is a.wav and 'A' the first block of the long file, so the stream began at its start
        // again.
        EXPECT_EQ(heard(), "aA") << "the loops, once-sounds and fades dropped";
        EXPECT_EQ(world().voices[5].samples(), long_adpcm_decoded().substr(0, 3 * 11110)) << "from its start";
        ASSERT_EQ(world().engine_notes.size(), 1u);
        EXPECT_EQ(world().engine_notes[0], c.note);
        close_player(*player);
        EXPECT_EQ(memory_blocks(), 0u);
    }
}

TEST_F(PlayerRules, AnEngineLostWhileAFileIsReadIsNoRefusalOfTheFormat) {
    play("a.wav", "A", 1);
    // The engine goes after the next read, while b.wav is being loaded. The voice then cannot be
    // made, which must not be blamed on the file.
    world().lose_after_reads = world().file_reads + 1;
    play("b.wav", "B", 1);
    EXPECT_TRUE(world().refusals.empty());
    EXPECT_EQ(heard(), "ab");
    // One loop, not two: b had not sounded on the old engine, so it starts for the first time on
    // the new one.
    EXPECT_EQ(world().engine_notes, std::vector<std::string>{"lost; made again, 1 loop started again"});
}

// Follows loops through a loss without a device, a stop while they wait, a first event that brings
// no usable device and a second that does.
TEST_F(PlayerRules, LoopsWaitWithoutADeviceUntilOneAppears) {
    play("a.wav", "A", 1);
    play("b.wav", "B", 1);
    play("c.wav", "C", 0);
    lose_engine();
    world().device = false;
    EXPECT_TRUE(later()) << "the loops wait";
    EXPECT_FALSE(world().engine_is_open);
    EXPECT_EQ(heard(), "");
    EXPECT_FALSE(voices_to_watch(*player)) << "nothing to look at until the engine says";
    stop("B");  // a loop that waits can be stopped
    later();
    // The attempt fails and is noted, with the count now at one loop since B was stopped; the loop
    // must stay remembered for the next event.
    world().event = engine_event::device_changed;  // a device, but it cannot be opened yet
    later();
    world().device = true;
    world().event = engine_event::device_changed;
    later();
    EXPECT_EQ(heard(), "a");
    EXPECT_EQ(world().engine_notes,
              (std::vector<std::string>{"lost; no output device, 2 loops wait for one",
                                        "default device changed; no output device, 1 loop waits for one",
                                        "default device changed; made again, 1 loop started again"}));
    terminate();
    EXPECT_FALSE(later());
}

TEST_F(PlayerRules, WaitingLoopsStartWithTheNextPlayThatFindsADeviceAndGoAtATerminate) {
    play("a.wav", "A", 1);
    lose_engine();
    world().device = false;
    later();
    // No event is given here: the play itself makes the player try for an engine, and the waiting
    // loop comes back along with it.
    world().device = true;
    play("b.wav", "", 0);
    EXPECT_EQ(heard(), "ab");
    EXPECT_EQ(world().engine_notes.back(), "a device is back; made again, 1 loop started again");
    lose_engine();
    world().device = false;
    later();
    terminate();
    EXPECT_FALSE(later()) << "a terminate removes the loops that wait";
    world().device = true;
    world().event = engine_event::device_changed;
    // The event finds nothing left to start, so the player reports that it is idle.
    EXPECT_FALSE(later());
    EXPECT_FALSE(world().engine_is_open) << "no engine made for nothing";
}

// The sounds are still playing when the player is closed, with no fade or look before it; closing
// must not depend on either.
TEST_F(PlayerRules, ClosingDestroysEveryVoiceTheEngineAndTheIdleSounds) {
    play("a.wav", "A", 1);
    play("b.wav", "", 0);
    close_player(*player);
    for (const recorded_voice& voice : world().voices) EXPECT_TRUE(voice.destroyed);
    EXPECT_FALSE(world().engine_is_open);
    EXPECT_EQ(memory_blocks(), 0u);
}


// Two modules that call the player, as their return addresses name them.
constexpr caller_id gauge_a = 0x10000000, gauge_b = 0x20000000;

// Adds requests that carry a caller: a level or pause belongs to the caller_id and is combined
// with what each sound has of its own. play() from the base names no caller, so it serves as the
// one that is not affected.
class CallerRules : public PlayerRules {
protected:
    void play_at(const char* path, const char* name, int mode, int level, caller_id caller) {
        player_request request;
        make_play_at_level_request(path, name, mode, level, caller, request);
        apply_request(*player, request);
    }
    // A name that make_level_request turns down goes no further.
    void set_level(const char* name, int level) {
        player_request request;
        if (make_level_request(name, level, request)) apply_request(*player, request);
    }
    void caller_level(caller_id caller, int level) {
        player_request request;
        make_caller_level_request(caller, level, request);
        apply_request(*player, request);
    }
    // One kind of request for both directions; resume() sends it with the flag off.
    void pause(caller_id caller, bool paused = true) {
        player_request request;
        make_pause_request(caller, paused, request);
        apply_request(*player, request);
    }
    void resume(caller_id caller) { pause(caller, false); }
    recorded_voice& voice(std::size_t i) { return world().voices[i]; }
};

// The level heard: its own plus its caller's, each held to 0..-10000 as
// it comes, the sum held too; from its first sample (set before it plays).
TEST_F(CallerRules, ASoundIsHeardAtItsOwnLevelPlusItsCallers) {
    // 500 counts as 0 and -20000 as -10000 before anything is added. -8000 and -5000 make -13000,
    // which is held at -10000.
    const struct {
        int own, callers, heard;
    } rows[] = {
        {0, 0, 0}, {-600, 0, -600}, {0, -600, -600}, {-600, -600, -1200}, {-10000, 0, -10000},
        {500, 0, 0}, {-20000, 0, -10000}, {-8000, -5000, -10000}, {0, 700, 0}, {-1, -1, -2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.own << " and " << row.callers);
        caller_level(gauge_a, row.callers);
        // The same name for each row, so each sound replaces the last one and back() is the new
        // voice.
        play_at("a.wav", "A", 1, row.own, gauge_a);
        const recorded_voice& v = world().voices.back();
        ASSERT_FALSE(v.levels.empty());
        // The first level set must be right already, or the sound would start with a moment at the
        // wrong loudness.
        EXPECT_EQ(v.levels.front(), row.heard) << "set before it plays";
        EXPECT_EQ(v.level, row.heard);
        EXPECT_TRUE(v.playing);
    }
    caller_level(gauge_a, 0);
    play("b.wav", "", 0);  // the old play: at full level, as ever
    EXPECT_EQ(world().voices.back().level, 0);
    EXPECT_EQ(player->caller_count, 0u) << "a caller back at the defaults takes no place";
}

TEST_F(CallerRules, ALevelForANameMovesThatSoundWhicheverCallerStartedIt) {
    play_at("a.wav", "A", 1, -300, gauge_a);
    play_at("b.wav", "B", 1, 0, gauge_b);
    caller_level(gauge_b, -600);
    set_level("B", -1000);
    // The whole history: 0 at the start, -600 from the caller, then -1000 - 600 = -1600.
    EXPECT_EQ(voice(1).levels, (std::vector<int>{0, -600, -1600}));
    set_level("B", 200);  // held at full level
    // 200 is held to 0 before the caller's -600 is added; adding first would have given -400.
    EXPECT_EQ(voice(1).level, -600);
    for (const char* nobody : {"", "b", "C"}) set_level(nobody, -5000);
    set_level(nullptr, -5000);
    EXPECT_EQ(voice(0).levels, (std::vector<int>{-300})) << "another name, or none: untouched";
    EXPECT_EQ(voice(1).level, -600);
    // A sound started later under the name takes the level its own start gives.
    play_at("c.wav", "B", 1, -100, gauge_b);
    // -100 - 600 = -700: the -1000 set for the name earlier belonged to the old sound and is not
    // carried over.
    EXPECT_EQ(world().voices.back().level, -700);
    // The four levels it had before the replacement; a level set during a fade could work against
    // the ramp.
    EXPECT_EQ(voice(1).levels.size(), 4u) << "the replaced one, fading, is left alone";
}

TEST_F(CallerRules, ACallersLevelMovesItsSoundsAndHoldsForItsLaterOnesOnly) {
    play_at("a.wav", "A", 1, -200, gauge_a);
    play_at("b.wav", "", 1, 0, gauge_b);
    caller_level(gauge_a, -1000);
    // The caller's level is added to the sound's own, -200 - 1000, and does not take its place.
    EXPECT_EQ(voice(0).level, -1200);
    EXPECT_EQ(voice(1).levels, (std::vector<int>{0})) << "another caller's sound is not touched";
    play_at("c.wav", "", 0, 0, gauge_a);
    EXPECT_EQ(voice(2).level, -1000);
    terminate();
    later();
    play_at("a.wav", "", 1, 0, gauge_a);
    EXPECT_EQ(world().voices.back().level, -1000) << "a stop of all changes no caller's level";
    caller_level(gauge_a, 0);
    // The sound that plays moves back at once; its own level of 0 is kept apart from the caller's,
    // so nothing has to be reckoned back.
    EXPECT_EQ(world().voices.back().level, 0);
}

TEST_F(CallerRules, APauseStopsEachOfTheCallersSoundsWhereItIsAndOnlyThose) {
    play_at("a.wav", "A", 1, 0, gauge_a);
    play_at("b.wav", "B", 0, 0, gauge_a);
    play_at("c.wav", "C", 1, 0, gauge_b);
    pause(gauge_a);
    pause(gauge_a);  // a second pause does nothing more (the stand-in breaks on a voice paused twice)
    EXPECT_TRUE(voice(0).paused);
    EXPECT_TRUE(voice(1).paused) << "a sound played once keeps its place too";
    EXPECT_FALSE(voice(2).paused);
    EXPECT_EQ(voice(0).pauses, 1u);
    // Paused voices stand still: no end, no stall, no fade, for as long as it lasts.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(later(500));
    // Five seconds without movement are far over the second after which a standstill counts as a
    // lost engine, so paused voices must be left out of that check.
    EXPECT_EQ(world().engine_opens, 1u) << "a pause is no stalled engine";
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(voice(i).destroyed || voice(i).faded);
    // Nothing here can end or need samples: a and c repeat, and b is held.
    EXPECT_FALSE(voices_to_watch(*player)) << "a paused sound played once ends by nothing";
    resume(gauge_a);
    EXPECT_FALSE(voice(0).paused);
    EXPECT_FALSE(voice(1).paused);
    resume(gauge_a);  // without a pause: nothing
    resume(gauge_b);
    EXPECT_EQ(heard(), "abc");
    EXPECT_EQ(world().voices.size(), 3u) << "each goes on in its own voice, from its place";
    for (int i = 0; i < 6; ++i) later(500);
    // If the count from before the pause were kept, the first look after it could take the pause
    // for a standstill.
    EXPECT_EQ(world().engine_opens, 1u) << "its samples counted afresh once it goes on";
}

TEST_F(CallerRules, ASoundStartedWhilePausedWaitsAtItsStart) {
    // No sound of this caller exists yet; the pause has to be remembered for those to come.
    pause(gauge_a);
    play_at("a.wav", "A", 1, -600, gauge_a);
    play("b.wav", "B", 1);  // a caller that is not paused (the stand-in's calls name none)
    EXPECT_FALSE(voice(0).playing);
    EXPECT_EQ(voice(0).levels, (std::vector<int>{-600}));
    EXPECT_EQ(voice(0).samples(), samples(64, 'a')) << "made and queued from its start";
    EXPECT_TRUE(voice(1).playing);
    // Under its name while paused: replaced by one that waits too; stopped by its name.
    play_at("c.wav", "A", 1, 0, gauge_a);
    // A paused sound that is replaced goes through the same fade as one that plays, and its voice
    // must still be collected.
    EXPECT_TRUE(voice(0).faded);
    EXPECT_FALSE(voice(2).playing);
    later();
    EXPECT_TRUE(voice(0).destroyed);
    resume(gauge_a);
    EXPECT_TRUE(voice(2).playing);
    EXPECT_FALSE(voice(2).rose) << "it starts at its first sample, nothing to cross";
    EXPECT_EQ(heard(), "bc");
}

// A pause holds sounds back but does not shield them: a stop by name and a terminate reach them as
// they do any other. The pause itself belongs to the caller and ends only with a resume.
TEST_F(CallerRules, APausedSoundStillSoundsForStopsAndTerminateButThePauseStays) {
    play_at("a.wav", "A", 1, 0, gauge_a);
    play_at("b.wav", "B", 1, 0, gauge_a);
    pause(gauge_a);
    stop("A");
    EXPECT_TRUE(voice(0).faded);
    terminate();
    EXPECT_TRUE(voice(1).faded);
    EXPECT_FALSE(later());
    play_at("c.wav", "", 1, 0, gauge_a);
    EXPECT_FALSE(world().voices.back().playing) << "a stop of all leaves the caller paused";
    resume(gauge_a);
    EXPECT_TRUE(world().voices.back().playing);
}

TEST_F(CallerRules, LoopsMadeAgainForANewEngineStayPaused) {
    play_at("a.wav", "A", 1, -600, gauge_a);
    play_at("b.wav", "B", 0, 0, gauge_a);
    play_at("c.wav", "C", 1, 0, gauge_b);
    pause(gauge_a);
    lose_engine();
    later();
    ASSERT_EQ(world().voices.size(), 5u) << "the two loops made again; the once-sound went";
    // Voice 3 is a.wav made again. The new engine knows nothing of the pause or the level, so the
    // player has to apply both once more.
    EXPECT_FALSE(voice(3).playing);
    EXPECT_EQ(voice(3).level, -600);
    EXPECT_TRUE(voice(4).playing);
    resume(gauge_a);
    EXPECT_TRUE(voice(3).playing);
    EXPECT_EQ(heard(), "ac");
}

TEST_F(CallerRules, ACallersLineGoesToTheLogCutAt300Bytes) {
    player_request request;
    ASSERT_TRUE(make_note_request("gauge: folder=sound\\MyPlane", request));
    apply_request(*player, request);
    // 400 characters, of which the first 300 are to be kept.
    const std::string longer(400, 'x');
    ASSERT_TRUE(make_note_request(longer.c_str(), request));
    apply_request(*player, request);
    // A null text makes no request, so the log keeps its two lines.
    EXPECT_FALSE(make_note_request(nullptr, request));
    EXPECT_EQ(world().caller_lines, (std::vector<std::string>{"gauge: folder=sound\\MyPlane", longer.substr(0, 300)}));
}

TEST_F(CallerRules, BeyondTheCallersItKeepsAPauseOrLevelIsLoggedAndTheRestGoOn) {
    // Fills the places, one for each caller with a pause; ids start at 1.
    for (caller_id c = 1; c <= caller_capacity; ++c) pause(c);
    pause(caller_capacity + 1);
    caller_level(caller_capacity + 2, -600);
    // Takes no place, and so must not be logged as refused although none is free.
    caller_level(caller_capacity + 3, 0);  // the default needs no place
    EXPECT_EQ(world().refusals,
              (std::vector<std::string>{"a caller's pause: not done: 64 other callers have a level or pause of their own",
                                        "a caller's level: not done: 64 other callers have a level or pause of their own"}));
    // Back at the defaults, caller 1 frees its place, which the next pause can take.
    resume(1);
    pause(caller_capacity + 1);  // a place given back is taken again
    play_at("a.wav", "", 1, 0, caller_capacity + 1);
    // The sound waiting at its start shows that the pause was really stored this time, not merely
    // left unlogged.
    EXPECT_FALSE(world().voices.back().playing);
}

}  // namespace

// The WAV reader against a table of good and malformed files: what it
// finds (encoding, channels, rate, where the samples are, how many bytes of
// whole frames, and what plays: frames and decoded bytes) or why it
// refuses; and the same found from a head of the file, asked longer.
#include <gtest/gtest.h>

#include <cstring>

#include "wav_bytes.h"
#include "wav_reader.h"

namespace {

// One row of the table: a file built in memory and what read_wav_layout must say of it. A row that
// is refused gives only the first three fields and leaves the rest at their defaults, so those
// defaults are not expectations. A row that plays gives them in this order, which the braces in
// cases() rely on.
struct reader_case {
    const char* name;
    std::string file;
    const char* refusal;  // null: the file plays
    sample_encoding encoding = sample_encoding::pcm;
    unsigned channels = 0;
    std::uint32_t rate = 0;
    // Counted from the first byte of the file. With a 16-byte fmt body it is 12 (RIFF header) + 24
    // (fmt chunk) + 8 (data chunk header) = 44; a body with cbSize makes it 46, and the 40-byte
    // extensible body 68.
    std::size_t data_offset = 0;
    // Whole frames or blocks only: 10 bytes of 16-bit stereo, at 4 bytes a frame, count as 8.
    std::size_t data_bytes = 0;
    // What plays, where it is not the data itself (PCM and float): frames
    // and bytes of 16-bit PCM.
    std::uint64_t frames = 0;
    // Frames times channels times 2. Mono IMA blocks of 256 bytes hold (256 - 4) * 8 / 4 + 1 = 505
    // frames, so 512 bytes of data are 2 blocks, 1010 frames and 2020 decoded bytes. Rows of PCM
    // and float leave both fields 0, and the test works their values out from data_bytes instead.
    std::uint64_t decoded_bytes = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// reader_case. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const reader_case& c, std::ostream* out) { *out << c.name; }

const std::string pcm16 = pcm_fmt(2, 44100, 16);  // 24 bytes: chunk header and 16
// The pad byte is what this chunk is for: a reader that stepped over 8 + 7 bytes instead of 8 + 8
// would look for the next chunk one byte early. With one before and one after the fmt chunk, the
// samples start at 12 + 16 + 24 + 16 + 8 = 76.
const std::string junk = chunk("LIST", samples(7, 'j'));  // odd: padded to 16 bytes

// Builds the table anew at each call. Each name becomes part of a test name, so it must be unique
// and hold only letters, digits and underscores.
std::vector<reader_case> cases() {
    // Sizes that lie are tested in both directions. A data chunk that claims 100000 bytes with 400
    // present yields 400, and a claim of 0xFFFFFFFF, which would wrap if added to an offset in 32
    // bits, still yields the 8 bytes present. A fact count of 700 against two blocks of 505 frames
    // ends inside the second block and is taken as it is; 5000 is cut to 1010, and 0 counts as no
    // length given.
    return {
        {"pcm_8bit_mono", riff(pcm_fmt(1, 8000, 8) + chunk("data", samples(100))), nullptr,
         sample_encoding::pcm, 1, 8000, 44, 100},
        {"pcm_16bit_stereo", riff(pcm16 + chunk("data", samples(400))), nullptr, sample_encoding::pcm, 2,
         44100, 44, 400},
        // The engine's bounds: 1,000 to 200,000 Hz.
        {"pcm_1000_hz", riff(pcm_fmt(1, 1000, 16) + chunk("data", samples(8))), nullptr, sample_encoding::pcm, 1,
         1000, 44, 8},
        {"pcm_5500_hz", riff(pcm_fmt(1, 5500, 8) + chunk("data", samples(8))), nullptr, sample_encoding::pcm, 1,
         5500, 44, 8},
        {"pcm_200000_hz", riff(pcm_fmt(2, 200000, 16) + chunk("data", samples(8))), nullptr, sample_encoding::pcm, 2,
         200000, 44, 8},
        {"pcm_24bit", riff(pcm_fmt(2, 48000, 24) + chunk("data", samples(60))), nullptr,
         sample_encoding::pcm, 2, 48000, 44, 60},
        {"pcm_32bit_8_channels_192k", riff(pcm_fmt(8, 192000, 32) + chunk("data", samples(64))), nullptr,
         sample_encoding::pcm, 8, 192000, 44, 64},
        {"float_32bit", riff(chunk("fmt ", fmt_body(3, 1, 22050, 32, 4)) + chunk("data", samples(40))),
         nullptr, sample_encoding::ieee_float, 1, 22050, 46, 40},
        {"extensible_pcm", riff(extensible_fmt(2, 44100, 24, 20, 1) + chunk("data", samples(60))),
         nullptr, sample_encoding::pcm, 2, 44100, 68, 60},
        {"extensible_float", riff(extensible_fmt(6, 48000, 32, 32, 3, 0x3F) + chunk("data", samples(48))),
         nullptr, sample_encoding::ieee_float, 6, 48000, 68, 48},
        {"ima_adpcm", riff(ima_fmt(1, 22050, 256) + chunk("data", samples(512))), nullptr,
         sample_encoding::ima_adpcm, 1, 22050, 48, 512, 1010, 2020},
        {"ms_adpcm", riff(ms_adpcm_fmt(2, 22050, 512) + chunk("data", samples(1024))), nullptr,
         sample_encoding::ms_adpcm, 2, 22050, 78, 1024, 1000, 4000},
        {"data_before_fmt", riff(chunk("data", samples(8)) + pcm16), nullptr, sample_encoding::pcm, 2,
         44100, 20, 8},
        {"unknown_odd_chunk_skipped", riff(junk + pcm16 + junk + chunk("data", samples(8))), nullptr,
         sample_encoding::pcm, 2, 44100, 76, 8},
        {"odd_fmt_chunk_padded",
         riff(chunk("fmt ", fmt_body(1, 1, 8000, 8, 1, "", false) + "z") + chunk("data", samples(3))),
         nullptr, sample_encoding::pcm, 1, 8000, 46, 3},
        {"data_claims_more_than_the_file", riff(pcm16 + chunk("data", samples(400), 100000)), nullptr,
         sample_encoding::pcm, 2, 44100, 44, 400},
        {"partial_last_frame_dropped", riff(pcm16 + chunk("data", samples(10))), nullptr,
         sample_encoding::pcm, 2, 44100, 44, 8},
        {"riff_size_larger_than_file", "RIFF" + le32(1u << 30) + "WAVE" + pcm16 + chunk("data", samples(4)),
         nullptr, sample_encoding::pcm, 2, 44100, 44, 4},
        // Writers that never go back to fix the RIFF size: the data chunk's own size decides.
        {"riff_size_36_with_a_whole_data_chunk", "RIFF" + le32(36) + "WAVE" + pcm16 + chunk("data", samples(400)),
         nullptr, sample_encoding::pcm, 2, 44100, 44, 400},
        {"riff_size_0", "RIFF" + le32(0) + "WAVE" + pcm16 + chunk("data", samples(40)), nullptr,
         sample_encoding::pcm, 2, 44100, 44, 40},
        {"ima_fact_gives_the_length", riff(ima_fmt(1, 22050, 256) + chunk("fact", le32(700)) + chunk("data", samples(512))),
         nullptr, sample_encoding::ima_adpcm, 1, 22050, 60, 512, 700, 1400},
        {"ms_fact_gives_the_length",
         riff(ms_adpcm_fmt(2, 22050, 512) + chunk("fact", le32(999)) + chunk("data", samples(1024))), nullptr,
         sample_encoding::ms_adpcm, 2, 22050, 90, 1024, 999, 999 * 4},
        // A fact is believed only where the sound ends inside the last block
        // (4 blocks of 505 frames here: after frame 1515).
        {"fact_of_half_the_frames_is_not_believed",
         riff(ima_fmt(1, 22050, 256) + chunk("fact", le32(1010)) + chunk("data", samples(1024))), nullptr,
         sample_encoding::ima_adpcm, 1, 22050, 60, 1024, 2020, 4040},
        {"fact_that_drops_the_last_block_is_not_believed",
         riff(ima_fmt(1, 22050, 256) + chunk("fact", le32(1515)) + chunk("data", samples(1024))), nullptr,
         sample_encoding::ima_adpcm, 1, 22050, 60, 1024, 2020, 4040},
        {"fact_one_frame_into_the_last_block",
         riff(ima_fmt(1, 22050, 256) + chunk("fact", le32(1516)) + chunk("data", samples(1024))), nullptr,
         sample_encoding::ima_adpcm, 1, 22050, 60, 1024, 1516, 3032},
        {"fact_beyond_the_blocks_is_cut", riff(ima_fmt(1, 22050, 256) + chunk("fact", le32(5000)) + chunk("data", samples(512))),
         nullptr, sample_encoding::ima_adpcm, 1, 22050, 60, 512, 1010, 2020},
        {"fact_of_zero_is_no_length", riff(ima_fmt(1, 22050, 256) + chunk("fact", le32(0)) + chunk("data", samples(512))),
         nullptr, sample_encoding::ima_adpcm, 1, 22050, 60, 512, 1010, 2020},
        {"fact_after_the_data_is_not_looked_for", riff(ima_fmt(1, 22050, 256) + chunk("data", samples(512)) + chunk("fact", le32(9))),
         nullptr, sample_encoding::ima_adpcm, 1, 22050, 48, 512, 1010, 2020},
        {"fact_of_pcm_ignored", riff(pcm16 + chunk("fact", le32(1)) + chunk("data", samples(40))), nullptr,
         sample_encoding::pcm, 2, 44100, 56, 40},
        {"mu_law", riff(chunk("fmt ", fmt_body(7, 1, 8000, 8, 1)) + chunk("data", samples(100))), nullptr,
         sample_encoding::mu_law, 1, 8000, 46, 100, 100, 200},
        {"a_law_stereo_partial_frame_dropped", riff(chunk("fmt ", fmt_body(6, 2, 8000, 8, 2)) + chunk("data", samples(101))),
         nullptr, sample_encoding::a_law, 2, 8000, 46, 100, 50, 200},
        {"a_law_without_cb_size", riff(chunk("fmt ", fmt_body(6, 1, 11025, 8, 1, "", false)) + chunk("data", samples(10))),
         nullptr, sample_encoding::a_law, 1, 11025, 44, 10, 10, 20},
        {"second_data_chunk_ignored",
         riff(pcm16 + chunk("data", samples(4)) + chunk("data", samples(40))), nullptr,
         sample_encoding::pcm, 2, 44100, 44, 4},

        {"empty_file", "", "not a RIFF WAVE file"},
        {"riff_of_another_kind", "RIFF" + le32(4) + "AVI ", "not a RIFF WAVE file"},
        {"text_file", "hello, this is not a sound at all", "not a RIFF WAVE file"},
        {"no_fmt", riff(chunk("data", samples(8))), "no fmt chunk"},
        {"no_data", riff(pcm16), "no data chunk"},
        {"fmt_too_short", riff(chunk("fmt ", samples(10)) + chunk("data", samples(8))),
         "fmt chunk too short"},
        {"fmt_cut_by_file_end", "RIFF" + le32(100) + "WAVE" + "fmt " + le32(16) + le16(1),
         "no data chunk"},
        {"empty_data", riff(pcm16 + chunk("data", "")), "no samples"},
        {"data_less_than_one_frame", riff(pcm16 + chunk("data", samples(3))), "no samples"},
        {"mp3_encoding", riff(chunk("fmt ", fmt_body(0x55, 2, 44100, 0, 1)) + chunk("data", samples(8))),
         "unsupported encoding"},
        {"pcm_12bit", riff(pcm_fmt(1, 8000, 12) + chunk("data", samples(8))), "unsupported bits per sample"},
        {"float_64bit", riff(chunk("fmt ", fmt_body(3, 1, 8000, 64, 8)) + chunk("data", samples(8))),
         "unsupported bits per sample"},
        {"no_channels", riff(pcm_fmt(0, 8000, 16) + chunk("data", samples(8))), "unsupported channel count"},
        {"nine_channels", riff(pcm_fmt(9, 8000, 16) + chunk("data", samples(36))),
         "unsupported channel count"},
        {"rate_below_the_engines", riff(pcm_fmt(1, 999, 16) + chunk("data", samples(8))), "unsupported sample rate"},
        {"rate_above_the_engines", riff(pcm_fmt(1, 200001, 16) + chunk("data", samples(8))),
         "unsupported sample rate"},
        {"block_align_wrong",
         riff(chunk("fmt ", fmt_body(1, 2, 8000, 16, 3, "", false)) + chunk("data", samples(12))),
         "block alignment does not match the format"},
        {"extensible_too_short", riff(chunk("fmt ", fmt_body(0xFFFE, 2, 8000, 16, 4)) + chunk("data", samples(8))),
         "extensible format too short"},
        {"extensible_unknown_subformat",
         riff(chunk("fmt ", fmt_body(0xFFFE, 2, 8000, 16, 4, le16(16) + le32(3) + le16(1) + samples(14, 'q'))) +
              chunk("data", samples(8))),
         "unsupported encoding"},
        {"extensible_valid_bits_above_container",
         riff(extensible_fmt(2, 44100, 16, 24, 1) + chunk("data", samples(8))),
         "more valid bits than the container"},
        {"adpcm_without_its_fields", riff(chunk("fmt ", fmt_body(0x11, 1, 8000, 4, 256)) + chunk("data", samples(256))),
         "malformed ADPCM format"},
        {"adpcm_block_too_small", riff(ima_fmt(2, 8000, 4) + chunk("data", samples(8))), "malformed ADPCM format"},
        {"a_law_16_bits", riff(chunk("fmt ", fmt_body(6, 1, 8000, 16, 2)) + chunk("data", samples(8))),
         "unsupported bits per sample"},
        {"mu_law_block_align_wrong", riff(chunk("fmt ", fmt_body(7, 2, 8000, 8, 1)) + chunk("data", samples(8))),
         "block alignment does not match the format"},
        {"adpcm_samples_per_block_not_its_blocks",
         riff(chunk("fmt ", fmt_body(0x11, 1, 22050, 4, 256, le16(504))) + chunk("data", samples(256))),
         "malformed ADPCM format"},
        {"ima_block_not_whole_words", riff(ima_fmt(1, 22050, 258) + chunk("data", samples(258))),
         "malformed ADPCM format"},
        {"chunk_size_wraps", riff(pcm16 + "data" + le32(0xFFFFFFFF) + samples(8)), nullptr,
         sample_encoding::pcm, 2, 44100, 44, 8},
    };
}

// A view of the string's own buffer, not a copy: the string must outlive the pointer and stay
// unchanged while it is in use.
const std::uint8_t* bytes_of(const std::string& file) { return reinterpret_cast<const std::uint8_t*>(file.data()); }

// As the player reads a file: a head, longer while the reader asks for it.
wav_layout read_from_head(const std::string& file, std::size_t head, std::size_t* asked = nullptr) {
    // The head is cut to the file's length, while the third argument always tells the full length.
    // That lets the reader distinguish a head that ends too early, which a longer one can mend,
    // from a file that does.
    wav_layout layout = read_wav_layout(bytes_of(file), head < file.size() ? head : file.size(), file.size());
    for (std::size_t rounds = 0; layout.refusal == wav_head_too_short; ++rounds) {
        // Every request has to be for more than was just given, yet no more than the file holds or
        // the cap allows. A file already given whole therefore cannot be answered with another
        // request without failing here.
        EXPECT_GT(layout.head_wanted, head) << "no progress";
        EXPECT_LE(layout.head_wanted, file.size());
        EXPECT_LE(layout.head_wanted, longest_head_bytes);
        // The expectations above report but do not stop, so this ends the loop when the reader
        // makes no progress or asks beyond the file. It also allows at most 41 longer heads. The
        // layout then goes back still refused with wav_head_too_short.
        if (rounds > 40 || layout.head_wanted <= head || layout.head_wanted > file.size()) break;
        head = layout.head_wanted;
        // Keeps the last length asked for. It is not touched when the first head was enough, so
        // the caller sets a starting value.
        if (asked) *asked = head;
        layout = read_wav_layout(bytes_of(file), head, file.size());
    }
    return layout;
}

// The fixture has no state; it only carries the row, which GetParam returns.
class WavReader : public ::testing::TestWithParam<reader_case> {};

// Reads each file whole first and takes that layout as the measure for the readings from short
// heads, then compares it with the row. A reader wrong in the same way for both would pass the
// first part and be caught by the second.
TEST_P(WavReader, FindsTheSamplesOrRefuses) {
    const reader_case& c = GetParam();
    const wav_layout layout = read_wav_layout(bytes_of(c.file), c.file.size(), c.file.size());
    // From any head, asked longer, the reader finds the same.
    for (std::size_t head : {0, 12, 13, 30, 47}) {
        // The heads stop at awkward places: nothing at all, just the RIFF header, one byte into
        // the first chunk header, inside a 16-byte fmt body (bytes 20 to 35), and 3 bytes past the
        // start of samples that begin at 44.
        const wav_layout from_head = read_from_head(c.file, head);
        // Null means the file plays. It is turned into an empty text because a std::string must
        // not be made from, or compared with, a null pointer.
        EXPECT_EQ(from_head.refusal ? std::string(from_head.refusal) : "", layout.refusal ? layout.refusal : "")
            << "head " << head;
        EXPECT_EQ(from_head.data_offset, layout.data_offset) << "head " << head;
        EXPECT_EQ(from_head.frames, layout.frames) << "head " << head;
        EXPECT_EQ(from_head.format_bytes, layout.format_bytes) << "head " << head;
    }
    if (c.refusal) {
        ASSERT_NE(layout.refusal, nullptr);
        EXPECT_STREQ(layout.refusal, c.refusal);
        // The row's remaining fields are only defaults here, so nothing below may be compared with
        // them.
        return;
    }
    // Has to be fatal, since the lines below divide by block_bytes and read the format. The
    // refusal is streamed only when the check fails, and then it is not null.
    ASSERT_EQ(layout.refusal, nullptr) << layout.refusal;
    EXPECT_EQ(layout.encoding, c.encoding);
    EXPECT_EQ(layout.channels, c.channels);
    EXPECT_EQ(layout.frames_per_second, c.rate);
    EXPECT_EQ(layout.data_offset, c.data_offset);
    EXPECT_EQ(layout.data_bytes, c.data_bytes);
    // Whatever size the data chunk claims, the samples must end within the file, as a player would
    // read that whole range.
    EXPECT_LE(layout.data_offset + layout.data_bytes, c.file.size());
    if (is_decoded(c.encoding)) {
        EXPECT_EQ(layout.frames, c.frames);
        EXPECT_EQ(layout.decoded_bytes, c.decoded_bytes);
        // 16-bit PCM of the file's channels and rate.
        const std::string pcm = fmt_body(1, c.channels, c.rate, 16, 2 * c.channels);
        // The comparison covers the length too: 18 bytes, the last two being a cbSize of 0. For
        // stereo the block is 4 bytes, which agrees with decoded_bytes being frames times 4.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(layout.playable_format), layout.playable_format_bytes), pcm);
    } else {
        // Nothing is decoded here, so the frames follow from the data: 400 bytes of 16-bit stereo
        // are 100 frames. The format is handed on byte for byte as well.
        EXPECT_EQ(layout.frames, c.data_bytes / layout.block_bytes);
        EXPECT_EQ(layout.decoded_bytes, c.data_bytes);
        EXPECT_EQ(layout.playable_format_bytes, layout.format_bytes);
        EXPECT_EQ(std::memcmp(layout.playable_format, layout.format, layout.format_bytes), 0);
    }
    // The format handed on is a WAVEFORMATEX whose cbSize tells what follows.
    ASSERT_GE(layout.format_bytes, 18u);
    // cbSize is little-endian at bytes 16 and 17. The 16-byte PCM body in a file has none, so the
    // reader must supply it as 0; an extensible format of 40 bytes must say 22, an IMA one of 20
    // bytes 2.
    EXPECT_EQ(layout.format[16] | layout.format[17] << 8, int(layout.format_bytes - 18));
}

// Makes one test a row, listed as Files/WavReader.FindsTheSamplesOrRefuses/pcm_8bit_mono and so
// on, so a single file can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Files, WavReader, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WavHead, TheSamplesNeedNotBeInTheHead) {
    const std::string file = riff(pcm16 + chunk("data", samples(1 << 20)));
    const wav_layout layout = read_wav_layout(bytes_of(file), first_head_bytes, file.size());
    ASSERT_EQ(layout.refusal, nullptr);
    // The size comes from the chunk header and the file's length, not from the bytes in the head.
    // 1,048,576 is a multiple of the 4-byte frame, so none are dropped.
    EXPECT_EQ(layout.data_bytes, 1u << 20);
}

TEST(WavHead, ALongChunkBeforeTheDataAsksForALongerHeadUpToTheCap) {
    // The samples start 12 + 24 + 8 + 8 = 52 bytes after the list's length. A list 100 bytes under
    // the cap thus puts them 48 bytes before it, pad byte aside, so the last head can still reach
    // the data chunk's header. A list as long as the cap pushes that header beyond any head
    // allowed.
    struct { std::size_t list_bytes; const char* refusal; } cases[] = {
        {100000, nullptr},
        {longest_head_bytes - 100, nullptr},
        {longest_head_bytes, "chunks before the samples too long"},
    };
    for (const auto& c : cases) {
        const std::string file = riff(pcm16 + chunk("LIST", samples(c.list_bytes)) + chunk("data", samples(40)));
        if (!c.refusal) {
            // Proves that the rows really need a second reading. In the first row the data chunk's
            // header ends at byte 100052, so this holds only while first_head_bytes is smaller
            // than that.
            EXPECT_EQ(read_wav_layout(bytes_of(file), first_head_bytes, file.size()).refusal, wav_head_too_short);
        }
        // Stays 0 if the reader never asks; read_from_head leaves the last length asked for here.
        std::size_t asked = 0;
        const wav_layout layout = read_from_head(file, first_head_bytes, &asked);
        if (c.refusal) {
            EXPECT_STREQ(layout.refusal, c.refusal) << c.list_bytes;
            continue;
        }
        ASSERT_EQ(layout.refusal, nullptr) << c.list_bytes;
        EXPECT_EQ(layout.data_bytes, 40u);
        EXPECT_LE(asked, longest_head_bytes);
    }
}

TEST(WavHead, AFileShorterThanItsHeadIsReadAsItIs) {
    // The file is 52 bytes long, and the head below is claimed to be 152. The reader has to go by
    // the smaller of the two, or it would read past the string's buffer.
    const std::string file = riff(pcm16 + chunk("data", samples(8)));
    // A head given longer than the file: only the file's bytes count.
    const wav_layout layout = read_wav_layout(bytes_of(file), file.size() + 100, file.size());
    ASSERT_EQ(layout.refusal, nullptr);
    EXPECT_EQ(layout.data_bytes, 8u);
    // That is 12 bytes of RIFF header, 8 of chunk header and 10 of the 16-byte body. The file's
    // length is given as 30 too, so no longer head could help, and the answer must be a final
    // refusal instead of wav_head_too_short.
    const std::string cut = file.substr(0, 30);  // in the fmt chunk
    EXPECT_STREQ(read_wav_layout(bytes_of(cut), cut.size(), cut.size()).refusal, "no data chunk");
}

}  // namespace

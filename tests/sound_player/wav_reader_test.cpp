// The WAV reader against a table of good and malformed files: what it
// finds (encoding, channels, rate, where the samples are and how many
// bytes of whole frames) or why it refuses.
#include <gtest/gtest.h>

#include <cstring>

#include "wav_bytes.h"
#include "wav_reader.h"

namespace {

struct reader_case {
    const char* name;
    std::string file;
    const char* refusal;  // null: the file plays
    sample_encoding encoding = sample_encoding::pcm;
    unsigned channels = 0;
    std::uint32_t rate = 0;
    std::size_t data_offset = 0;
    std::size_t data_bytes = 0;
};

void PrintTo(const reader_case& c, std::ostream* out) { *out << c.name; }

const std::string pcm16 = pcm_fmt(2, 44100, 16);  // 24 bytes: chunk header and 16
const std::string junk = chunk("LIST", samples(7, 'j'));  // odd: padded to 16 bytes

std::vector<reader_case> cases() {
    return {
        {"pcm_8bit_mono", riff(pcm_fmt(1, 8000, 8) + chunk("data", samples(100))), nullptr,
         sample_encoding::pcm, 1, 8000, 44, 100},
        {"pcm_16bit_stereo", riff(pcm16 + chunk("data", samples(400))), nullptr, sample_encoding::pcm, 2,
         44100, 44, 400},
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
         sample_encoding::ima_adpcm, 1, 22050, 48, 512},
        {"ms_adpcm", riff(ms_adpcm_fmt(2, 22050, 512) + chunk("data", samples(1024))), nullptr,
         sample_encoding::ms_adpcm, 2, 22050, 78, 1024},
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
        {"rate_below_8k", riff(pcm_fmt(1, 7999, 16) + chunk("data", samples(8))), "unsupported sample rate"},
        {"rate_above_192k", riff(pcm_fmt(1, 192001, 16) + chunk("data", samples(8))),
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
        {"chunk_size_wraps", riff(pcm16 + "data" + le32(0xFFFFFFFF) + samples(8)), nullptr,
         sample_encoding::pcm, 2, 44100, 44, 8},
    };
}

class WavReader : public ::testing::TestWithParam<reader_case> {};

TEST_P(WavReader, FindsTheSamplesOrRefuses) {
    const reader_case& c = GetParam();
    const wav_layout layout =
        read_wav_layout(reinterpret_cast<const std::uint8_t*>(c.file.data()), c.file.size());
    if (c.refusal) {
        ASSERT_NE(layout.refusal, nullptr);
        EXPECT_STREQ(layout.refusal, c.refusal);
        return;
    }
    ASSERT_EQ(layout.refusal, nullptr) << layout.refusal;
    EXPECT_EQ(layout.encoding, c.encoding);
    EXPECT_EQ(layout.channels, c.channels);
    EXPECT_EQ(layout.frames_per_second, c.rate);
    EXPECT_EQ(layout.data_offset, c.data_offset);
    EXPECT_EQ(layout.data_bytes, c.data_bytes);
    EXPECT_LE(layout.data_offset + layout.data_bytes, c.file.size());
    // The format handed on is a WAVEFORMATEX whose cbSize tells what follows.
    ASSERT_GE(layout.format_bytes, 18u);
    EXPECT_EQ(layout.format[16] | layout.format[17] << 8, int(layout.format_bytes - 18));
}

INSTANTIATE_TEST_SUITE_P(Files, WavReader, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

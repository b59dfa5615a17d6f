// The WAV reader on any bytes, and each file played through the player's
// rules against the stand-in platform, checked against what the player's
// read-me promises:
// - a file that plays has its samples inside the file, in the payload of a
//   "data" chunk, cut at the file's end, in whole frames (or blocks);
// - 1 to 8 channels, 1,000 to 200,000 Hz, PCM of 8, 16, 24 or 32 bits, 32-bit
//   float, 8-bit u-law or a-law, or 4-bit ADPCM; the frame size that of the
//   format;
// - what plays: PCM and float as they are; the others as 16-bit PCM of the
//   same channels and rate, G.711 twice its bytes, ADPCM its blocks' samples,
//   cut by a fact chunk only within the last block;
// - the same layout is found from any head of the file, asked longer;
// - a file that plays is heard as exactly those samples (decoded where it
//   needs it), a file that does not is logged once with the reader's
//   reason and nothing sounds; nothing is kept in memory but the one sound,
//   of exactly its size.
// Half of the inputs are built from chunks the input chooses, so that
// well-formed headers with lying sizes are common.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "player_rules.h"
#include "sound_engine_stand_in.h"
#include "tally.h"
#include "wav_reader.h"

namespace {

enum { played, adpcm_played, refused, built };
tally<4> counted{{"played", "decoded_played", "refused", "built_from_chunks"}};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

void put16(std::string& out, unsigned v) { out += {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A RIFF WAVE file of chunks: fmt, data and others, in the input's order,
// with sizes true or not.
std::string build_file(FuzzedDataProvider& input) {
    static const char* const ids[] = {"fmt ", "data", "LIST", "fact", "junk"};
    static const std::uint16_t tags[] = {1, 3, 2, 0x11, 0xFFFE, 0x55, 6, 7};
    std::string chunks;
    const int count = input.ConsumeIntegralInRange(1, 5);
    for (int i = 0; i < count; ++i) {
        const char* id = ids[input.ConsumeIntegralInRange<std::size_t>(0, 4)];
        std::string body;
        if (std::strcmp(id, "fmt ") == 0) {
            put16(body, tags[input.ConsumeIntegralInRange<std::size_t>(0, 7)]);
            const unsigned channels = input.ConsumeIntegralInRange(0, 9);
            const std::uint32_t rate = input.ConsumeBool() ? 44100 : input.ConsumeIntegral<std::uint32_t>();
            const unsigned bits = input.ConsumeBool() ? 8 * input.ConsumeIntegralInRange(1, 4) : 4;
            const unsigned block = input.ConsumeBool() ? channels * bits / 8 : input.ConsumeIntegral<std::uint16_t>();
            put16(body, channels);
            put32(body, rate);
            put32(body, rate * block);
            put16(body, block);
            put16(body, bits);
            body += input.ConsumeBytesAsString(input.ConsumeIntegralInRange(0, 48));
        } else {
            body = input.ConsumeBytesAsString(input.ConsumeIntegralInRange(0, 600));
        }
        const bool lies = input.ConsumeIntegralInRange(0, 7) == 0;
        chunks += id;
        put32(chunks, lies ? input.ConsumeIntegral<std::uint32_t>() : std::uint32_t(body.size()));
        chunks += body;
        if (body.size() % 2) chunks += '\0';
    }
    std::string file = "RIFF";
    put32(file, input.ConsumeBool() ? std::uint32_t(4 + chunks.size()) : input.ConsumeIntegral<std::uint32_t>());
    return file + "WAVE" + chunks;
}

std::uint16_t u16_at(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

bool same_layout(const wav_layout& a, const wav_layout& b) {
    if ((a.refusal == nullptr) != (b.refusal == nullptr)) return false;
    if (a.refusal) return std::strcmp(a.refusal, b.refusal) == 0;
    return a.data_offset == b.data_offset && a.data_bytes == b.data_bytes && a.frames == b.frames &&
           a.format_bytes == b.format_bytes && std::memcmp(a.format, b.format, a.format_bytes) == 0;
}

// What the stand-in's codec gives for the file's blocks (each block's first
// byte, for its samples), cut at the layout's frames.
std::string expected_decoding(const std::string& file, const wav_layout& layout) {
    std::string out;
    const char* data = file.data() + layout.data_offset;
    if (layout.encoding == sample_encoding::a_law || layout.encoding == sample_encoding::mu_law) {
        for (std::size_t i = 0; i < layout.data_bytes; ++i) out += std::string(2, data[i]);
    } else {
        const std::size_t per_block = std::size_t(layout.frames_per_block) * layout.channels * 2;
        for (std::size_t at = 0; at < layout.data_bytes; at += layout.block_bytes)
            out += std::string(per_block, data[at]);
    }
    return out.substr(0, layout.decoded_bytes);
}

void check_layout(const std::string& file, const wav_layout& layout) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
    if (layout.data_offset < 20 || layout.data_offset + layout.data_bytes > file.size())
        fail("the samples are not inside the file");
    if (std::memcmp(bytes + layout.data_offset - 8, "data", 4) != 0) fail("the samples are no data chunk's");
    std::uint32_t claimed;
    std::memcpy(&claimed, bytes + layout.data_offset - 4, 4);
    if (claimed < layout.data_bytes) fail("more samples than the data chunk claims");
    if (layout.data_bytes == 0 || layout.data_bytes % layout.block_bytes != 0) fail("not whole frames");
    if (layout.channels < 1 || layout.channels > 8) fail("channel count out of range");
    if (layout.frames_per_second < 1000 || layout.frames_per_second > 200000) fail("rate out of range");
    const unsigned bits = layout.bits_per_sample;
    switch (layout.encoding) {
    case sample_encoding::pcm:
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32) fail("PCM bits");
        if (layout.block_bytes != layout.channels * bits / 8) fail("PCM frame size");
        break;
    case sample_encoding::ieee_float:
        if (bits != 32 || layout.block_bytes != layout.channels * 4) fail("float format");
        break;
    case sample_encoding::a_law:
    case sample_encoding::mu_law:
        if (bits != 8 || layout.block_bytes != layout.channels) fail("G.711 format");
        if (layout.decoded_bytes != 2 * layout.data_bytes) fail("G.711 decodes to twice its bytes");
        break;
    default:
        if (bits != 4) fail("ADPCM bits");
        if (layout.frames > layout.data_bytes / layout.block_bytes * layout.frames_per_block)
            fail("more ADPCM frames than its blocks hold");
        if (layout.frames + layout.frames_per_block <= layout.data_bytes / layout.block_bytes * layout.frames_per_block)
            fail("whole ADPCM blocks left out");
    }
    if (layout.frames == 0 || layout.decoded_bytes != layout.frames * layout.playable_frame_bytes)
        fail("decoded bytes are not the frames'");
    const std::uint8_t* playable = layout.playable_format;
    if (is_decoded(layout.encoding)) {
        if (u16_at(playable) != 1 || u16_at(playable + 14) != 16 || u16_at(playable + 2) != layout.channels ||
            layout.playable_frame_bytes != 2u * layout.channels)
            fail("decoded to something else than 16-bit PCM of its channels");
    } else if (layout.frames != layout.data_bytes / layout.block_bytes ||
               layout.playable_format_bytes != layout.format_bytes) {
        fail("PCM plays other than its data");
    }
    if (std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        fail("played a file that is no RIFF WAVE");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::string file;
    if (input.ConsumeBool()) {
        file = build_file(input);
        counted.add(built);
    } else {
        file = input.ConsumeRemainingBytesAsString();
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
    const wav_layout layout = read_wav_layout(bytes, file.size(), file.size());
    if (layout.refusal == wav_head_too_short) fail("the whole file is too short a head");
    if (!layout.refusal) check_layout(file, layout);
    // From a short head, asked longer, the same.
    std::size_t head = file.size() % 61;
    wav_layout from_head = read_wav_layout(bytes, head, file.size());
    while (from_head.refusal == wav_head_too_short) {
        if (from_head.head_wanted <= head || from_head.head_wanted > file.size()) fail("a head asked that is no longer");
        head = from_head.head_wanted;
        from_head = read_wav_layout(bytes, head, file.size());
    }
    if (!same_layout(layout, from_head)) fail("a head finds another layout than the whole file");

    reset_sound_world();
    put_file("f.wav", file);
    auto player = std::make_unique<player_state>();
    player_request request;
    make_play_request("f.wav", "F", 1, request);
    apply_request(*player, request);
    const auto& voices = world().voices;
    if (layout.refusal) {
        counted.add(refused);
        if (!voices.empty()) fail("a refused file sounds");
        if (world().refusals.size() != 1 || world().refusals[0] != std::string("f.wav: ") + layout.refusal)
            fail("a refused file is not logged once with its reason");
    } else if (layout.decoded_bytes <= largest_kept_sound) {  // kept whole: heard whole at once
        if (voices.size() != 1) fail("a file that plays is not heard");
        if (!is_decoded(layout.encoding)) {
            counted.add(played);
            if (voices[0].samples() != file.substr(layout.data_offset, layout.data_bytes))
                fail("the samples heard are not the file's");
        } else {
            counted.add(adpcm_played);
            if (voices[0].format_tag != 1) fail("not decoded to PCM");
            if (voices[0].samples() != expected_decoding(file, layout)) fail("the decoded samples are not the file's");
        }
        if (memory_blocks() != 1 || world().memory_bytes != layout.decoded_bytes)
            fail("memory kept beside the one sound, or not of its size");
    } else if (voices.size() != 1 || world().peak_memory_bytes >= layout.decoded_bytes) {
        fail("a sound too long to keep is not streamed");
    }
    make_terminate_request(request);
    apply_request(*player, request);
    world().now_ms += fade_wait_ms;
    if (advance_voices(*player)) fail("a sound outlives TerminateSounds");
    close_player(*player);
    if (memory_blocks() != 0) fail("memory left after every sound was given back");
    return 0;
}

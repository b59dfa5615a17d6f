#include "wav_reader.h"

#include <cstring>

const char* const wav_head_too_short = "the file's head is too short to tell";

namespace {

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t u32(const std::uint8_t* p) {
    // Each byte is widened before the shift: as an int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
void put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    // put16 stores just the low 16 bits of what it is given, so v needs no mask.
    put16(p, v);
    put16(p + 2, v >> 16);
}
bool is_id(const std::uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// KSDATAFORMAT_SUBTYPE_PCM and _IEEE_FLOAT share these 14 bytes after the tag.
constexpr std::uint8_t subformat_tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                             0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// Of a fmt chunk, no more is looked at than this.
constexpr std::size_t format_view = 2 * format_capacity;

wav_layout refused(const char* reason) {
    wav_layout layout;
    layout.refusal = reason;
    return layout;
}

// The samples a channel of one ADPCM block holds, as its header and nibbles give them.
std::uint32_t adpcm_frames_per_block(sample_encoding encoding, std::uint32_t block, std::uint32_t channels) {
    // An MS ADPCM header takes 7 bytes a channel and holds two samples; each further byte holds
    // two more. A stereo block of 1024 bytes gives (1024 - 14) * 2 / 2 + 2 = 1012. The block must
    // be longer than its headers, or the unsigned subtraction wraps; read_format checks that
    // first.
    if (encoding == sample_encoding::ms_adpcm) return (block - 7 * channels) * 2 / channels + 2;
    // The IMA header takes 4 bytes a channel and holds one sample: a mono block of 512 bytes gives
    // 508 * 2 + 1 = 1017.
    return (block - 4 * channels) * 2 / channels + 1;
}

// Checks the fmt chunk and fills the format fields; the reason when refused.
const char* read_format(const std::uint8_t* chunk, std::size_t size, wav_layout& layout) {
    if (size < 16) return "fmt chunk too short";
    std::uint16_t tag = u16(chunk);
    layout.channels = u16(chunk + 2);
    layout.frames_per_second = u32(chunk + 4);
    layout.block_bytes = u16(chunk + 12);
    layout.bits_per_sample = u16(chunk + 14);
    std::size_t extra = size >= 18 ? u16(chunk + 16) : 0;
    if (extra > size - 18 && size >= 18) extra = size - 18;  // cbSize beyond the chunk is cut

    if (tag == wave_format_extensible) {
        if (size < 40 || extra < 22) return "extensible format too short";
        if (std::memcmp(chunk + 26, subformat_tail, sizeof subformat_tail) != 0)
            return "unsupported encoding";
        std::uint16_t valid_bits = u16(chunk + 18);
        if (valid_bits > layout.bits_per_sample) return "more valid bits than the container";
        tag = u16(chunk + 24);
        if (tag != wave_format_pcm && tag != wave_format_ieee_float) return "unsupported encoding";
        extra = 22;
    } else if (tag == wave_format_pcm || tag == wave_format_ieee_float || tag == wave_format_alaw ||
               tag == wave_format_mulaw) {
        extra = 0;
    } else if (tag != wave_format_ms_adpcm && tag != wave_format_ima_adpcm) {
        return "unsupported encoding";
    }

    if (layout.channels < 1 || layout.channels > 8) return "unsupported channel count";
    if (layout.frames_per_second < lowest_sample_rate || layout.frames_per_second > highest_sample_rate)
        return "unsupported sample rate";

    const std::uint16_t bits = layout.bits_per_sample;
    switch (tag) {
    case wave_format_pcm:
        layout.encoding = sample_encoding::pcm;
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return "unsupported bits per sample";
        break;
    case wave_format_ieee_float:
        layout.encoding = sample_encoding::ieee_float;
        if (bits != 32) return "unsupported bits per sample";
        break;
    case wave_format_alaw:
    case wave_format_mulaw:
        layout.encoding = tag == wave_format_alaw ? sample_encoding::a_law : sample_encoding::mu_law;
        if (bits != 8) return "unsupported bits per sample";
        break;
    case wave_format_ms_adpcm:
        layout.encoding = sample_encoding::ms_adpcm;
        if (bits != 4 || extra < 4) return "malformed ADPCM format";
        break;
    default:
        layout.encoding = sample_encoding::ima_adpcm;
        if (bits != 4 || extra < 2) return "malformed ADPCM format";
        break;
    }
    const bool adpcm = tag == wave_format_ms_adpcm || tag == wave_format_ima_adpcm;
    if (!adpcm && layout.block_bytes != layout.channels * (bits / 8))
        return "block alignment does not match the format";
    layout.frames_per_block = 1;
    if (adpcm) {
        const std::uint32_t header = (layout.encoding == sample_encoding::ms_adpcm ? 7u : 4u) * layout.channels;
        if (layout.block_bytes <= header) return "malformed ADPCM format";
        // IMA ADPCM interleaves the channels in words of 4 bytes.
        if (layout.encoding == sample_encoding::ima_adpcm && (layout.block_bytes - header) % header != 0)
            return "malformed ADPCM format";
        // The block's own count must be the one its bytes hold: the decoded
        // size is known from it before anything is decoded.
        layout.frames_per_block = adpcm_frames_per_block(layout.encoding, layout.block_bytes, layout.channels);
        if (u16(chunk + 18) != layout.frames_per_block) return "malformed ADPCM format";
    }

    layout.format_bytes = 18 + extra;
    if (layout.format_bytes > format_capacity) return "fmt chunk too long";
    std::memcpy(layout.format, chunk, size < layout.format_bytes ? size : layout.format_bytes);
    put16(layout.format + 16, static_cast<std::uint32_t>(extra));
    return nullptr;
}

// The engine's format: the file's own, or 16-bit PCM for what is decoded.
void set_playable_format(wav_layout& layout) {
    if (!is_decoded(layout.encoding)) {
        std::memcpy(layout.playable_format, layout.format, layout.format_bytes);
        layout.playable_format_bytes = layout.format_bytes;
        layout.playable_frame_bytes = layout.block_bytes;
        return;
    }
    std::uint8_t* f = layout.playable_format;
    const std::uint32_t frame = 2u * layout.channels;
    put16(f, wave_format_pcm);
    put16(f + 2, layout.channels);
    put32(f + 4, layout.frames_per_second);
    // Bytes per second: 44100 Hz stereo gives 44100 * 4 = 176400.
    put32(f + 8, layout.frames_per_second * frame);
    put16(f + 12, frame);
    put16(f + 14, 16);
    put16(f + 16, 0);
    layout.playable_format_bytes = 18;
    layout.playable_frame_bytes = frame;
}

}  // namespace

wav_layout read_wav_layout(const std::uint8_t* head, std::size_t head_bytes, std::uint64_t file_bytes) {
    if (head_bytes > file_bytes) head_bytes = static_cast<std::size_t>(file_bytes);
    // The bytes up to `need` must be in the head: ask for more, or give up
    // where the chunks before the samples are too long to look through.
    auto wanting = [&](std::uint64_t need) {
        if (need > longest_head_bytes) return refused("chunks before the samples too long");
        wav_layout layout = refused(wav_head_too_short);
        std::uint64_t wanted = need > 2u * head_bytes ? need : 2u * head_bytes;
        if (wanted > longest_head_bytes) wanted = longest_head_bytes;
        if (wanted > file_bytes) wanted = file_bytes;
        layout.head_wanted = static_cast<std::size_t>(wanted);
        return layout;
    };
    if (file_bytes < 12) return refused("not a RIFF WAVE file");
    if (head_bytes < 12) return wanting(12);
    if (!is_id(head, "RIFF") || !is_id(head + 8, "WAVE")) return refused("not a RIFF WAVE file");

    wav_layout layout;
    const std::uint8_t* format = nullptr;
    std::size_t format_size = 0;
    bool have_data = false;
    std::uint32_t fact_frames = 0;
    std::uint64_t at = 12;
    while (file_bytes - at >= 8 && (!format || !have_data)) {
        if (at + 8 > head_bytes) return wanting(at + 8);
        const std::uint8_t* header = head + at;
        const std::uint64_t claimed = u32(header + 4);
        const std::uint64_t body = at + 8;
        const std::uint64_t held = file_bytes - body < claimed ? file_bytes - body : claimed;
        if (!format && is_id(header, "fmt ")) {
            const std::uint64_t view = held < format_view ? held : format_view;
            if (body + view > head_bytes) return wanting(body + view);
            format = head + body;
            format_size = static_cast<std::size_t>(view);
        } else if (!have_data && is_id(header, "data")) {
            have_data = true;
            layout.data_offset = body;
            layout.data_bytes = held;
        } else if (is_id(header, "fact") && held >= 4) {
            if (body + 4 > head_bytes) return wanting(body + 4);
            fact_frames = u32(head + body);
        }
        at = body + claimed + (claimed & 1);
        if (at > file_bytes) break;
    }
    if (!format) return refused("no fmt chunk");
    if (!have_data) return refused("no data chunk");
    if (const char* reason = read_format(format, format_size, layout)) return refused(reason);
    set_playable_format(layout);

    const std::uint64_t blocks = layout.data_bytes / layout.block_bytes;
    layout.data_bytes = blocks * layout.block_bytes;
    layout.frames = blocks * layout.frames_per_block;
    // The encoder pads the last ADPCM block; the fact chunk tells where the
    // sound ends within it. A fact that would leave out whole blocks is a
    // writer's mistake (some write half the frames of a stereo file) and
    // is not believed; one beyond the blocks cannot add frames.
    const bool adpcm = layout.encoding == sample_encoding::ms_adpcm || layout.encoding == sample_encoding::ima_adpcm;
    const bool in_last_block = layout.frames > 0 && fact_frames > layout.frames - layout.frames_per_block;
    if (adpcm && in_last_block && fact_frames < layout.frames) layout.frames = fact_frames;
    layout.decoded_bytes = layout.frames * layout.playable_frame_bytes;
    if (layout.frames == 0) return refused("no samples");
    return layout;
}

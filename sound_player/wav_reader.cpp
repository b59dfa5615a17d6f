#include "wav_reader.h"

#include <cstring>

namespace {

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
bool is_id(const std::uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// KSDATAFORMAT_SUBTYPE_PCM and _IEEE_FLOAT share these 14 bytes after the tag.
constexpr std::uint8_t subformat_tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                             0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

wav_layout refused(const char* reason) {
    wav_layout layout;
    layout.refusal = reason;
    return layout;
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
    } else if (tag == wave_format_pcm || tag == wave_format_ieee_float) {
        extra = 0;
    } else if (tag != wave_format_ms_adpcm && tag != wave_format_ima_adpcm) {
        return "unsupported encoding";
    }

    if (layout.channels < 1 || layout.channels > 8) return "unsupported channel count";
    if (layout.frames_per_second < 8000 || layout.frames_per_second > 192000)
        return "unsupported sample rate";

    switch (tag) {
    case wave_format_pcm:
        layout.encoding = sample_encoding::pcm;
        if (layout.bits_per_sample != 8 && layout.bits_per_sample != 16 &&
            layout.bits_per_sample != 24 && layout.bits_per_sample != 32)
            return "unsupported bits per sample";
        break;
    case wave_format_ieee_float:
        layout.encoding = sample_encoding::ieee_float;
        if (layout.bits_per_sample != 32) return "unsupported bits per sample";
        break;
    case wave_format_ms_adpcm:
        layout.encoding = sample_encoding::ms_adpcm;
        if (layout.bits_per_sample != 4 || extra < 4) return "malformed ADPCM format";
        break;
    default:
        layout.encoding = sample_encoding::ima_adpcm;
        if (layout.bits_per_sample != 4 || extra < 2) return "malformed ADPCM format";
        break;
    }
    bool compressed = tag == wave_format_ms_adpcm || tag == wave_format_ima_adpcm;
    if (!compressed && layout.block_bytes != layout.channels * (layout.bits_per_sample / 8))
        return "block alignment does not match the format";
    if (compressed && layout.block_bytes < 4 * layout.channels) return "malformed ADPCM format";

    layout.format_bytes = 18 + extra;
    if (layout.format_bytes > format_capacity) return "fmt chunk too long";
    std::memcpy(layout.format, chunk, size < layout.format_bytes ? size : layout.format_bytes);
    layout.format[16] = static_cast<std::uint8_t>(extra);
    layout.format[17] = static_cast<std::uint8_t>(extra >> 8);
    return nullptr;
}

}  // namespace

wav_layout read_wav_layout(const std::uint8_t* bytes, std::size_t size) {
    if (size < 12 || !is_id(bytes, "RIFF") || !is_id(bytes + 8, "WAVE"))
        return refused("not a RIFF WAVE file");
    // The RIFF size bounds the chunks unless it claims more than the file has.
    std::size_t end = size;
    std::uint32_t riff_size = u32(bytes + 4);
    if (riff_size >= 4 && riff_size - 4 < size - 12) end = 12 + (riff_size - 4);

    wav_layout layout;
    const std::uint8_t* format = nullptr;
    std::size_t format_size = 0;
    bool have_data = false;
    std::size_t at = 12;
    while (end - at >= 8 && (!format || !have_data)) {
        const std::uint8_t* header = bytes + at;
        std::size_t claimed = u32(header + 4);
        at += 8;
        std::size_t held = end - at < claimed ? end - at : claimed;
        if (!format && is_id(header, "fmt ")) {
            format = bytes + at;
            format_size = held;
        } else if (!have_data && is_id(header, "data")) {
            have_data = true;
            layout.data_offset = at;
            layout.data_bytes = held;
        }
        if (claimed >= end - at) break;
        at += claimed + (claimed & 1);
        if (at > end) break;
    }
    if (!format) return refused("no fmt chunk");
    if (!have_data) return refused("no data chunk");
    if (const char* reason = read_format(format, format_size, layout)) return refused(reason);
    layout.data_bytes -= layout.data_bytes % layout.block_bytes;
    if (layout.data_bytes == 0) return refused("no samples");
    return layout;
}

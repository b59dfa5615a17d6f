// Builds WAV files byte by byte for the tests: a RIFF header and chunks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline std::string le16(unsigned v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
inline std::string le32(std::uint32_t v) {
    return {char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
}

// A chunk with its true size (or `claimed`), padded to an even length.
inline std::string chunk(const std::string& id, const std::string& body, long claimed = -1) {
    std::string out = id + le32(claimed < 0 ? body.size() : std::uint32_t(claimed)) + body;
    if (body.size() % 2) out += '\0';
    return out;
}

inline std::string riff(const std::string& chunks) { return "RIFF" + le32(4 + chunks.size()) + "WAVE" + chunks; }

// A WAVEFORMATEX body (18 bytes with cbSize) followed by `extra`.
inline std::string fmt_body(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits,
                            unsigned block, const std::string& extra = "", bool with_cb = true) {
    std::string out = le16(tag) + le16(channels) + le32(rate) + le32(rate * block) + le16(block) + le16(bits);
    if (with_cb) out += le16(extra.size()) + extra;
    return out;
}

inline std::string pcm_fmt(unsigned channels, std::uint32_t rate, unsigned bits) {
    return chunk("fmt ", fmt_body(1, channels, rate, bits, channels * bits / 8, "", false));
}

// WAVE_FORMAT_EXTENSIBLE with a PCM (1) or float (3) subformat.
inline std::string extensible_fmt(unsigned channels, std::uint32_t rate, unsigned bits, unsigned valid,
                                  unsigned subtag, std::uint32_t mask = 3) {
    std::string extra = le16(valid) + le32(mask) + le16(subtag) +
                        std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return chunk("fmt ", fmt_body(0xFFFE, channels, rate, bits, channels * bits / 8, extra));
}

// IMA ADPCM: 4 bits, one block of `block` bytes a channel group.
inline std::string ima_fmt(unsigned channels, std::uint32_t rate, unsigned block) {
    unsigned per_block = (block - 4 * channels) * 8 / (4 * channels) + 1;
    return chunk("fmt ", fmt_body(0x11, channels, rate, 4, block, le16(per_block)));
}

// MS ADPCM with its seven standard coefficient pairs.
inline std::string ms_adpcm_fmt(unsigned channels, std::uint32_t rate, unsigned block) {
    unsigned per_block = (block - 7 * channels) * 8 / (4 * channels) + 2;
    static const int coefficients[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64},
                                           {240, 0}, {460, -208}, {392, -232}};
    std::string extra = le16(per_block) + le16(7);
    for (const auto& pair : coefficients) extra += le16(pair[0] & 0xFFFF) + le16(pair[1] & 0xFFFF);
    return chunk("fmt ", fmt_body(2, channels, rate, 4, block, extra));
}

inline std::string samples(std::size_t bytes, char fill = 'x') { return std::string(bytes, fill); }

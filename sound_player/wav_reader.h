// The layout of a RIFF WAVE file: where its format and its samples are, and
// whether the player can play it. It reads bytes only; it copies nothing.
#pragma once

#include <cstddef>
#include <cstdint>

enum class sample_encoding : std::uint8_t {
    pcm,         // integer PCM, 8, 16, 24 or 32 bits
    ieee_float,  // 32-bit float
    ms_adpcm,    // decoded through the system's codecs before it plays
    ima_adpcm,
};

constexpr std::uint16_t wave_format_pcm = 0x0001;
constexpr std::uint16_t wave_format_ms_adpcm = 0x0002;
constexpr std::uint16_t wave_format_ieee_float = 0x0003;
constexpr std::uint16_t wave_format_ima_adpcm = 0x0011;
constexpr std::uint16_t wave_format_extensible = 0xFFFE;

// The fmt chunk as the engine and the codecs take it (a WAVEFORMATEX and
// the bytes that follow it), at most this long.
constexpr std::size_t format_capacity = 128;

struct wav_layout {
    const char* refusal = nullptr;  // why the file cannot play; null when it can
    sample_encoding encoding = sample_encoding::pcm;
    std::uint16_t channels = 0;
    std::uint32_t frames_per_second = 0;
    std::uint16_t bits_per_sample = 0;  // of the container
    std::uint16_t block_bytes = 0;      // one frame (PCM, float) or one block (ADPCM)
    // The fmt chunk, its size field cbSize set to what follows the first
    // 18 bytes (0 for plain PCM and float).
    std::uint8_t format[format_capacity] = {};
    std::size_t format_bytes = 0;
    std::size_t data_offset = 0;  // from the file's start
    std::size_t data_bytes = 0;   // whole frames or blocks only, within the file
};

// Chunks may come in any order; unknown chunks are skipped, odd sizes are
// padded, and a chunk that claims more bytes than the file holds is cut at
// the file's end.
wav_layout read_wav_layout(const std::uint8_t* bytes, std::size_t size);

// The layout of a RIFF WAVE file: where its format and its samples are,
// whether the player can play it, and what it plays. It reads the file's
// first bytes (a head) and knows the file's size, so that a file is never
// read whole to find its chunks; it copies nothing but the format.
#pragma once

#include <cstddef>
#include <cstdint>

enum class sample_encoding : std::uint8_t {
    pcm,         // integer PCM, 8, 16, 24 or 32 bits
    ieee_float,  // 32-bit float
    ms_adpcm,    // decoded to 16-bit PCM through the system's codecs while it is read
    ima_adpcm,
    a_law,  // 8-bit G.711, decoded the same way
    mu_law,
};

constexpr std::uint16_t wave_format_pcm = 0x0001;
constexpr std::uint16_t wave_format_ms_adpcm = 0x0002;
constexpr std::uint16_t wave_format_ieee_float = 0x0003;
constexpr std::uint16_t wave_format_alaw = 0x0006;
constexpr std::uint16_t wave_format_mulaw = 0x0007;
constexpr std::uint16_t wave_format_ima_adpcm = 0x0011;
constexpr std::uint16_t wave_format_extensible = 0xFFFE;

// The fmt chunk as the engine and the codecs take it (a WAVEFORMATEX and
// the bytes that follow it), at most this long.
constexpr std::size_t format_capacity = 128;
// The head read first, and the longest one asked for: chunks that put the
// fmt or data chunk's header further into the file are refused.
constexpr std::size_t first_head_bytes = 4096;
constexpr std::size_t longest_head_bytes = 2u * 1024 * 1024;

// The sample rates the engine takes (XAudio2's XAUDIO2_MIN_SAMPLE_RATE and
// XAUDIO2_MAX_SAMPLE_RATE).
constexpr std::uint32_t lowest_sample_rate = 1000;
constexpr std::uint32_t highest_sample_rate = 200000;

// Given in `refusal` while the head is too short to tell.
extern const char* const wav_head_too_short;

struct wav_layout {
    const char* refusal = nullptr;  // why the file cannot play; null when it can
    // Where `refusal` is wav_head_too_short: read this many bytes from the
    // start (at most longest_head_bytes, at most the file) and ask again.
    std::size_t head_wanted = 0;

    sample_encoding encoding = sample_encoding::pcm;
    std::uint16_t channels = 0;
    std::uint32_t frames_per_second = 0;
    std::uint16_t bits_per_sample = 0;  // of the container
    std::uint16_t block_bytes = 0;      // one frame (PCM, float, G.711) or one block (ADPCM)
    std::uint32_t frames_per_block = 0;  // 1, or the ADPCM block's samples per channel
    // The fmt chunk, its size field cbSize set to what follows the first
    // 18 bytes (0 for plain PCM, float and G.711).
    std::uint8_t format[format_capacity] = {};
    std::size_t format_bytes = 0;
    std::uint64_t data_offset = 0;  // from the file's start
    std::uint64_t data_bytes = 0;   // whole frames or blocks only, within the file

    // What plays: the engine's format (the file's own for PCM and float,
    // 16-bit PCM of the same channels and rate for the decoded encodings),
    // how many frames, and their bytes in that format.
    std::uint8_t playable_format[format_capacity] = {};
    std::size_t playable_format_bytes = 0;
    std::uint32_t playable_frame_bytes = 0;
    std::uint64_t frames = 0;
    std::uint64_t decoded_bytes = 0;
};

// Whether the samples go through decode_to_pcm before they play.
inline bool is_decoded(sample_encoding encoding) {
    return encoding != sample_encoding::pcm && encoding != sample_encoding::ieee_float;
}

// Chunks may come in any order; unknown chunks are skipped, odd sizes are
// padded. A chunk is bounded by its own size and the file's end, never by
// the RIFF size, which writers often leave wrong. A fact chunk before the
// data gives an ADPCM file's length in frames where it ends inside the
// last block (0, or any other count: the blocks' own length).
wav_layout read_wav_layout(const std::uint8_t* head, std::size_t head_bytes, std::uint64_t file_bytes);

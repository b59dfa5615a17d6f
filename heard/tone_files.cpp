/*
 * Synthesizes sine tones and returns them as complete WAV files in memory, keeping nothing from
 * one call to the next. The tag in the encoding picks the path: tags 2, 6, 7 and 0x11 are first
 * rendered as 16-bit mono and then encoded block by block or byte by byte, while tone_file writes
 * other tags directly, sample by sample. Both paths give every channel the same signal and write
 * their numbers through one little-endian helper. The ADPCM encoders run the decoder's arithmetic
 * as they go, so each code corrects what a player will really have reached, not the ideal wave.
 */
#include "tone_files.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>

namespace heard {

namespace {

constexpr double pi = 3.14159265358979323846;

// Appends the low `bytes` bytes of `v`, lowest first: 0x1234 in 2 bytes becomes 34 12. Negative
// values arrive converted to unsigned, so their low bytes are already two's complement.
void put(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}

// Expects `v` within -1 to 1, as nothing is clipped here. Tag 3 writes 4 bytes whatever `e.bits`
// says, so it must come with 32 bits or the block size in the header will not match.
void put_sample(std::string& out, double v, const encoding& e) {
    if (e.tag == 3) {
        const float f = static_cast<float>(v);
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        put(out, bits, 4);
    } else if (e.bits == 8) {
        // 8-bit WAV samples are unsigned around 128: 0.8 gives 102 + 128 = 230, and silence is
        // 128, not 0.
        put(out, static_cast<std::uint32_t>(std::lround(v * 127) + 128), 1);
    } else {
        // The largest positive value, 32767 for 16 bits and 8388607 for 24. It is kept in a double
        // because a float could not hold the 32-bit one exactly.
        const double full = std::ldexp(1.0, static_cast<int>(e.bits) - 1) - 1;
        put(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * full))), int(e.bits / 8));
    }
}

std::int16_t pcm16(double v) { return static_cast<std::int16_t>(std::lround(v * 32767.0)); }

// IMA ADPCM: blocks of 256 bytes a channel, 505 frames each; every block
// begins with its channel's sample and step index.
constexpr int ima_steps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int ima_index_change[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// One channel's state as a decoder would have it after the codes so far; it must advance in step
// with the codes written.
struct ima_state {
    int predicted = 0, index = 0;
    // Codes one sample in 4 bits, sign in bit 8 and size in the rest, and moves the state. From 0
    // at index 0 (step 7), sample 10 takes 7 (bit 4), then 3 (bit 2), giving code 6; predicted
    // becomes 10 and the index rises by 6.
    unsigned nibble(int sample) {
        int diff = sample - predicted;
        unsigned code = 0;
        if (diff < 0) code = 8, diff = -diff;
        // An eighth of the step is moved even when no size bit is set, because the decoder adds it
        // too; leaving it out would let the two drift apart.
        int step = ima_steps[index], moved = step >> 3;
        if (diff >= step) code |= 4, diff -= step, moved += step;
        step >>= 1;
        if (diff >= step) code |= 2, diff -= step, moved += step;
        step >>= 1;
        if (diff >= step) code |= 1, moved += step;
        predicted += code & 8 ? -moved : moved;
        predicted = predicted > 32767 ? 32767 : predicted < -32768 ? -32768 : predicted;
        index += ima_index_change[code & 7];
        index = index < 0 ? 0 : index > 88 ? 88 : index;
        return code;
    }
};

// MS ADPCM: blocks of 256 bytes a channel, 500 frames each, every block
// with the first of the standard predictors.
constexpr int ms_adaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};
// Blocks are coded with row 0 only, but the format chunk has to list all seven pairs.
constexpr int ms_coefficients[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};

// G.711, as the ITU's reference coder makes it from 16-bit samples.
unsigned char mu_law(int sample) {
    // Works on 14 bits of magnitude. The mask inverts the code, and its top bit carries the sign:
    // a sample of 0 becomes 0xFF.
    int value = sample >> 2, mask = 0xFF;
    if (value < 0) value = -value, mask = 0x7F;
    value = (value > 8159 ? 8159 : value) + 0x21;
    int segment = 0;
    while (segment < 8 && value > (0x3F << segment)) ++segment;
    if (segment >= 8) return static_cast<unsigned char>(0x7F ^ mask);
    return static_cast<unsigned char>(((segment << 4) | ((value >> (segment + 1)) & 0xF)) ^ mask);
}

unsigned char a_law(int sample) {
    int value = sample >> 3, mask = 0xD5;
    // The extra -1 folds the negative side onto 0 upwards, so -1 and 0 share magnitude 0 and
    // differ only in the sign bit, 0x55 against 0xD5.
    if (value < 0) value = -value - 1, mask = 0x55;
    int segment = 0;
    while (segment < 8 && value > (0x1F << segment)) ++segment;
    if (segment >= 8) return static_cast<unsigned char>(0x7F ^ mask);
    // The two lowest segments have the same step size, hence the same shift by 1.
    const int code = (segment << 4) | ((segment < 2 ? value >> 1 : value >> segment) & 0xF);
    return static_cast<unsigned char>(code ^ mask);
}

// Each chunk's size leaves out its own 8-byte header. `fact_frames` is the true length in frames,
// which a player cannot tell from block-coded data whose last block is padded.
std::string riff(const std::string& fmt, std::uint32_t fact_frames, bool with_fact, const std::string& data) {
    std::string body = "WAVEfmt ";
    put(body, static_cast<std::uint32_t>(fmt.size()), 4);
    body += fmt;
    if (with_fact) {
        body += "fact";
        put(body, 4, 4);
        put(body, fact_frames, 4);
    }
    body += "data";
    put(body, static_cast<std::uint32_t>(data.size()), 4);
    body += data;
    // Chunks are aligned to 2 bytes: 3 bytes of data are announced as 3, but the pad byte is
    // counted in the RIFF size.
    if (data.size() & 1) body += '\0';
    std::string file = "RIFF";
    put(file, static_cast<std::uint32_t>(body.size()), 4);
    return file + body;
}

// The 16 bytes common to the compressed formats. The caller must append the size of the extension
// next, even when it is 0.
std::string format_head(unsigned tag, const encoding& e, unsigned block, unsigned bytes_per_second, unsigned bits) {
    std::string fmt;
    put(fmt, tag, 2);
    put(fmt, e.channels, 2);
    put(fmt, e.rate, 4);
    put(fmt, bytes_per_second, 4);
    put(fmt, block, 2);
    put(fmt, bits, 2);
    return fmt;
}

// The samples in a compressed encoding, the same in every channel; the
// whole blocks repeated until the data holds `at_least` bytes, if given.
std::string compressed(const encoding& e, const std::vector<std::int16_t>& mono, std::size_t at_least = 0) {
    const unsigned channels = e.channels;
    const auto frames = static_cast<std::uint32_t>(mono.size());
    std::string data, fmt;
    if (e.tag == 6 || e.tag == 7) {
        for (std::int16_t sample : mono)
            for (unsigned c = 0; c < channels; ++c) data += static_cast<char>(e.tag == 7 ? mu_law(sample) : a_law(sample));
        fmt = format_head(e.tag, e, channels, e.rate * channels, 8);
        put(fmt, 0, 2);
        return riff(fmt, frames, true, data);
    }
    const unsigned block = 256 * channels;
    if (e.tag == 0x11) {
        // Of a channel's 256 bytes, 4 are header; the other 252 hold two codes each, and the
        // header's sample is one frame more: 252 * 2 + 1 = 505.
        const unsigned per_block = (block / channels - 4) * 2 + 1;
        std::vector<ima_state> state(channels);
        // Past the end it reads silence, which fills the last block and also covers sounds shorter
        // than two frames.
        auto at = [&](std::uint32_t n) { return n < frames ? mono[n] : std::int16_t(0); };
        // The first step as large as the tone's first move, as a careful
        // encoder starts: a tone does not start with an overshoot.
        const int first_move = std::abs(at(1) - at(0));
        while (state[0].index < 88 && ima_steps[state[0].index] < first_move) ++state[0].index;
        for (ima_state& one : state) one.index = state[0].index;
        for (std::uint32_t start = 0; start < frames; start += per_block) {
            for (unsigned c = 0; c < channels; ++c) {
                // Each block restarts from the exact sample, so coding error does not build up
                // across blocks; the step index carries over.
                state[c].predicted = at(start);
                put(data, static_cast<std::uint16_t>(at(start)), 2);
                data += static_cast<char>(state[c].index);
                data += '\0';
            }
            // Then 8 frames at a time: 4 bytes of each channel in turn.
            for (std::uint32_t n = start + 1; n < start + per_block; n += 8)
                for (unsigned c = 0; c < channels; ++c)
                    for (int pair = 0; pair < 4; ++pair) {
                        // The earlier frame goes in the low half of the byte. The two calls stay
                        // separate statements because each changes the state the next one needs.
                        const unsigned low = state[c].nibble(at(n + 2 * pair));
                        const unsigned high = state[c].nibble(at(n + 2 * pair + 1));
                        data += static_cast<char>(low | high << 4);
                    }
        }
        fmt = format_head(0x11, e, block, e.rate * block / per_block, 4);
        put(fmt, 2, 2);
        put(fmt, per_block, 2);
        if (at_least) {
            // Whole blocks only: the padded last one is left out.
            const std::string whole = data.substr(0, frames / per_block * block);
            // Rounded up to reach `at_least`: a second of mono at 48 kHz has 95 whole blocks,
            // 24320 bytes, so 1 MiB takes 44 copies. The sound must fill at least one block, 505
            // frames, for the division to hold. Each copy decodes alike, since every block header
            // resets the decoder.
            const std::size_t copies = (at_least + whole.size() - 1) / whole.size();
            data.clear();
            data.reserve(copies * whole.size());
            for (std::size_t i = 0; i < copies; ++i) data += whole;
            return riff(fmt, static_cast<std::uint32_t>(copies * (whole.size() / block) * per_block), true, data);
        }
        return riff(fmt, frames, true, data);
    }
    // MS ADPCM
    const unsigned per_block = (block / channels - 7) * 2 + 2;
    for (std::uint32_t start = 0; start < frames; start += per_block) {
        auto at = [&](std::uint32_t n) { return n < frames ? mono[n] : std::int16_t(0); };
        // The block's first step as large as the tone's move there.
        const int move = std::max(16, std::abs(at(start + 2) - at(start + 1)) / 2);
        std::vector<int> delta(channels, move), newer(channels, at(start + 1)), older(channels, at(start));
        // The header goes field by field, each for all channels: predictor number, step, second
        // sample, first sample. The newer sample comes before the older.
        for (unsigned c = 0; c < channels; ++c) data += '\0';
        for (unsigned c = 0; c < channels; ++c) put(data, static_cast<std::uint16_t>(delta[c]), 2);
        for (unsigned c = 0; c < channels; ++c) put(data, static_cast<std::uint16_t>(at(start + 1)), 2);
        for (unsigned c = 0; c < channels; ++c) put(data, static_cast<std::uint16_t>(at(start)), 2);
        // Codes of successive channels share bytes, the first in the high half, opposite to IMA. A
        // block has 498 codes a channel, an even number, so no half byte is left at its end.
        unsigned pending = 0;
        bool half = false;
        for (std::uint32_t n = start + 2; n < start + per_block; ++n)
            for (unsigned c = 0; c < channels; ++c) {
                const int predicted = (newer[c] * ms_coefficients[0][0] + older[c] * ms_coefficients[0][1]) >> 8;
                const int error = at(n) - predicted;
                // With predicted 1000, step 100 and sample 1260, the error 260 rounds to code 3,
                // decoding to 1300; the step then becomes 230 * 100 >> 8 = 89.
                int code = static_cast<int>(std::lround(double(error) / delta[c]));
                code = code > 7 ? 7 : code < -8 ? -8 : code;
                int decoded = predicted + code * delta[c];
                decoded = decoded > 32767 ? 32767 : decoded < -32768 ? -32768 : decoded;
                older[c] = newer[c], newer[c] = decoded;
                delta[c] = ms_adaptation[code & 0xF] * delta[c] >> 8;
                if (delta[c] < 16) delta[c] = 16;
                if (!half) pending = static_cast<unsigned>(code & 0xF) << 4;
                else data += static_cast<char>(pending | static_cast<unsigned>(code & 0xF));
                half = !half;
            }
    }
    fmt = format_head(2, e, block, e.rate * block / per_block, 4);
    // 32 bytes of extension follow: 2 for frames per block, 2 for the number of pairs, 28 for the
    // seven pairs.
    put(fmt, 32, 2);
    put(fmt, per_block, 2);
    put(fmt, 7, 2);
    for (const auto& pair : ms_coefficients) put(fmt, static_cast<std::uint16_t>(pair[0]), 2), put(fmt, static_cast<std::uint16_t>(pair[1]), 2);
    return riff(fmt, frames, true, data);
}

}  // namespace

// Needs one of the compressed tags, as any other would come out as MS ADPCM. The second tone's
// phase is counted from frame 0, so it generally enters in mid-wave; with an odd count it gets the
// extra frame.
std::string two_tone_file(const encoding& e, double first, double second, std::uint32_t frames) {
    std::vector<std::int16_t> mono(frames);
    for (std::uint32_t n = 0; n < frames; ++n) mono[n] = pcm16(0.8 * std::sin(2 * pi * (n < frames / 2 ? first : second) * n / e.rate));
    return compressed(e, mono);
}

std::string large_file(const encoding& e, double hz, double seconds, unsigned megabytes) {
    std::vector<std::int16_t> mono(static_cast<std::size_t>(std::lround(seconds * e.rate)));
    for (std::size_t n = 0; n < mono.size(); ++n) mono[n] = pcm16(0.8 * std::sin(2 * pi * hz * double(n) / e.rate));
    // The cast comes before the shift so that large sizes do not overflow 32 bits on the way.
    return compressed(e, mono, std::size_t(megabytes) << 20);
}

// The tone starts at phase 0 right after the lead: 10 ms at 44100 Hz is 441 silent frames. `level`
// must stay within 1, since the sample writers do not clip.
std::string tone_file(const encoding& e, double hz, double seconds, double lead_ms, double level) {
    const auto silent = static_cast<std::uint32_t>(std::lround(lead_ms * e.rate / 1000));
    const auto frames = static_cast<std::uint32_t>(std::lround(seconds * e.rate));
    if (e.tag == 0x11 || e.tag == 2 || e.tag == 6 || e.tag == 7) {
        std::vector<std::int16_t> mono(silent + frames, 0);
        for (std::uint32_t n = silent; n < silent + frames; ++n) mono[n] = pcm16(level * std::sin(2 * pi * hz * (n - silent) / e.rate));
        return compressed(e, mono);
    }
    const unsigned block = e.channels * e.bits / 8;
    std::string data;
    data.reserve(std::size_t(silent + frames) * block);
    for (std::uint32_t n = 0; n < silent + frames; ++n) {
        std::string one;
        // The lead goes through the sample writer too, because silence is not a zero byte in 8-bit
        // data.
        put_sample(one, n < silent ? 0.0 : level * std::sin(2 * pi * hz * (n - silent) / e.rate), e);
        for (unsigned c = 0; c < e.channels; ++c) data += one;
    }
    std::string fmt;
    put(fmt, e.extensible ? 0xFFFE : e.tag, 2);
    put(fmt, e.channels, 2);
    put(fmt, e.rate, 4);
    put(fmt, e.rate * block, 4);
    put(fmt, block, 2);
    put(fmt, e.bits, 2);
    if (e.extensible) {
        // The extension's 22 bytes are the valid bits (2), the speaker mask (4) and the sub-format
        // (16), whose first two bytes are the real tag.
        put(fmt, 22, 2);
        put(fmt, e.bits, 2);
        // Sets one low bit per channel: 1 for mono, 3 for stereo.
        put(fmt, (1u << e.channels) - 1, 4);
        put(fmt, e.tag, 2);
        // The length is given because the bytes contain zeros, at which a plain C string would
        // end.
        fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string body = "WAVEfmt ";
    put(body, static_cast<std::uint32_t>(fmt.size()), 4);
    body += fmt + "data";
    put(body, static_cast<std::uint32_t>(data.size()), 4);
    body += data;
    std::string riff = "RIFF";
    put(riff, static_cast<std::uint32_t>(body.size()), 4);
    return riff + body;
}

}  // namespace heard

/*
 * Turns a run of a sound's blocks into playable bytes. Encodings that need no decoding are read
 * straight into the caller's memory; the others are read into scratch and decoded from there. A
 * null return means success, otherwise the reason is passed up unchanged.
 */
#include "sample_reading.h"

#include <cstring>

#include "player_platform.h"

namespace {

std::size_t decoded_block_bytes(const wav_layout& layout) {
    return static_cast<std::size_t>(layout.frames_per_block) * layout.playable_frame_bytes;
}

// Decodes `blocks` blocks, giving exactly `bytes` (a codec that gives fewer
// leaves silence, never stale memory).
const char* decode(const wav_layout& layout, const std::uint8_t* source, std::size_t blocks,
                   std::uint8_t* into, std::size_t bytes) {
    std::size_t produced = 0;
    if (const char* reason = decode_to_pcm(layout, source, blocks * layout.block_bytes, into, bytes, produced))
        return reason;
    if (produced < bytes) std::memset(into + produced, 0, bytes - produced);
    return nullptr;
}

const char* read_from(const sample_source& source, std::uint64_t offset, std::uint8_t* into, std::size_t size) {
    if (source.file) return read_known_file(source.file, offset, into, size);
    return read_sound_file(source.path, offset, into, size);
}

}  // namespace

std::uint64_t playable_blocks(const wav_layout& layout) {
    // Rounds up so that a partly filled last block counts: 1000 frames at 505 a block give 1504 /
    // 505 = 2.
    return (layout.frames + layout.frames_per_block - 1) / layout.frames_per_block;
}

std::uint64_t playable_bytes_of(const wav_layout& layout, std::uint64_t blocks) {
    return blocks * layout.frames_per_block * layout.playable_frame_bytes;
}

std::size_t scratch_bytes(const wav_layout& layout, std::size_t blocks) {
    if (!is_decoded(layout.encoding)) return 0;
    // Room for the encoded blocks, then for one decoded block behind them.
    return blocks * layout.block_bytes + decoded_block_bytes(layout);
}

const char* read_playable(const sample_source& source, const wav_layout& layout, std::uint64_t first_block,
                          std::size_t blocks, std::uint8_t* into, std::size_t capacity, std::uint8_t* scratch,
                          std::size_t& produced) {
    // Stays 0 on every failure.
    produced = 0;
    // Unsigned, so first_block must not start past the last frame: the difference would wrap and
    // no longer limit the run.
    const std::uint64_t frames_left = layout.frames - first_block * layout.frames_per_block;
    std::uint64_t frames = static_cast<std::uint64_t>(blocks) * layout.frames_per_block;
    if (frames > frames_left) frames = frames_left;
    const std::size_t bytes = static_cast<std::size_t>(frames * layout.playable_frame_bytes);
    if (bytes > capacity) return "samples larger than their place";
    const std::uint64_t offset = layout.data_offset + first_block * layout.block_bytes;
    const std::size_t encoded = blocks * layout.block_bytes;
    if (!is_decoded(layout.encoding)) {
        if (const char* reason = read_from(source, offset, into, encoded)) return reason;
        produced = encoded;
        return nullptr;
    }
    if (const char* reason = read_from(source, offset, scratch, encoded)) return reason;
    // The codec writes whole blocks: the last one, cut by the file's length
    // in frames, goes through the scratch memory.
    const std::size_t whole = bytes / decoded_block_bytes(layout);
    // With 505 frames a block and 4 bytes a frame, 1000 frames are 4000 bytes: one whole block of
    // 2020 is decoded in place and 1980 bytes remain.
    if (whole > 0) {
        if (const char* reason = decode(layout, scratch, whole, into, whole * decoded_block_bytes(layout)))
            return reason;
    }
    const std::size_t rest = bytes - whole * decoded_block_bytes(layout);
    if (rest > 0) {
        // Starts just behind the encoded blocks, so decoding does not overwrite its own source.
        // Decoded directly, the full 2020 bytes could overrun a destination with room for only
        // 1980.
        std::uint8_t* last = scratch + encoded;
        if (const char* reason =
                decode(layout, scratch + whole * layout.block_bytes, 1, last, decoded_block_bytes(layout)))
            return reason;
        std::memcpy(into + whole * decoded_block_bytes(layout), last, rest);
    }
    produced = bytes;
    return nullptr;
}

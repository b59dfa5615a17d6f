// A streamed voice's samples: read (and decoded) in pieces of whole blocks
// while it plays, a few pieces queued ahead; a repeating one goes back to
// the start of its data after its last piece, so the loop has no gap.
// The voice reads from the file it started on or not at all: a file put
// in its place, the same file written over, or a deleted one ends the
// stream, and nothing of another file gets into its samples.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player_platform.h"
#include "sound_library.h"

constexpr std::size_t stream_pieces = 3;
constexpr std::uint32_t stream_piece_ms = 250;
// A piece holds 250 ms, or this many bytes where 250 ms are more (8
// channels of float at 192 kHz), and at least one block.
constexpr std::size_t largest_stream_piece = 512u * 1024;
// All streams' pieces and scratch memory together.
constexpr std::size_t stream_memory_bound = 48u * 1024 * 1024;

extern const char* const stream_memory_full;

struct voice_stream {
    std::uint8_t* memory = nullptr;  // the pieces, then the scratch memory for decoding
    std::size_t memory_bytes = 0;
    known_file file = nullptr;
    std::size_t piece_blocks = 0;
    std::size_t piece_bytes = 0;  // the most one piece plays
    std::uint64_t next_block = 0;
    std::size_t next_piece = 0;
    bool repeat = false;
    bool ended = false;  // the last piece is queued, or the file failed
    bool fed = false;    // pieces were queued before: an empty queue now means it ran dry
    bool told_dry = false;
};

// Takes the stream's memory, counted in library.stream_bytes, and knows
// the sound's file; the reason when either cannot be had.
const char* open_stream(voice_stream& stream, sound_library& library, const kept_sound& sound, bool repeat);
// Reads and queues pieces until stream_pieces wait in the voice; the reason
// when the file or the codec fails (the stream has ended then). A voice
// that had played every piece queued before ran dry, and was heard with a
// gap: that is told in `ran_dry`.
const char* feed_stream(voice_stream& stream, const kept_sound& sound, voice_handle voice, bool& ran_dry);
// From the start again, as a voice made anew after the engine was lost.
void rewind_stream(voice_stream& stream);
void close_stream(voice_stream& stream, sound_library& library);

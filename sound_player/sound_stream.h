// A streamed voice's samples: read (and decoded) in pieces of whole blocks
// while it plays, a few pieces queued ahead; a repeating one goes back to
// the start of its data after its last piece, so the loop has no gap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player_platform.h"
#include "sound_library.h"

constexpr std::size_t stream_pieces = 3;
constexpr std::uint32_t stream_piece_ms = 250;

struct voice_stream {
    std::uint8_t* memory = nullptr;  // the pieces, then the scratch memory for decoding
    std::size_t piece_blocks = 0;
    std::size_t piece_bytes = 0;  // the most one piece plays
    std::uint64_t next_block = 0;
    std::size_t next_piece = 0;
    bool repeat = false;
    bool ended = false;  // the last piece is queued, or the file failed
    bool fed = false;    // pieces were queued before: an empty queue now means it ran dry
    bool told_dry = false;
};

// Takes the stream's memory; the reason when there is none.
const char* open_stream(voice_stream& stream, const kept_sound& sound, bool repeat);
// Reads and queues pieces until stream_pieces wait in the voice; the reason
// when the file or the codec fails (the stream has ended then). A voice
// that had played every piece queued before ran dry, and was heard with a
// gap: that is told in `ran_dry`.
const char* feed_stream(voice_stream& stream, const kept_sound& sound, voice_handle voice, bool& ran_dry);
// From the start again, as a voice made anew after the engine was lost.
void rewind_stream(voice_stream& stream);
void close_stream(voice_stream& stream);

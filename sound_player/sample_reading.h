// Reading a file's samples in pieces of whole blocks, and decoding them
// where they need it, into what the engine plays: the one way both a kept
// sound and a streamed voice get their samples.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player_platform.h"
#include "wav_reader.h"

// Where samples are read from: the file a streamed voice started on, or
// else the file at the path.
struct sample_source {
    const char* path = nullptr;
    known_file file = nullptr;
};

// How many blocks hold the layout's frames (the last one perhaps in part).
std::uint64_t playable_blocks(const wav_layout& layout);
// Bytes of playable samples that `blocks` whole blocks give at most.
std::uint64_t playable_bytes_of(const wav_layout& layout, std::uint64_t blocks);
// The scratch memory read_playable needs for pieces of up to `blocks`
// blocks: the encoded bytes and one decoded block; 0 for PCM and float.
std::size_t scratch_bytes(const wav_layout& layout, std::size_t blocks);

// Reads `blocks` blocks from `first_block` and writes what plays of them
// to `into` (frames past layout.frames left out); `produced` bytes, at most
// `capacity`, which holds them all. The reason when the file or the codec fails.
const char* read_playable(const sample_source& source, const wav_layout& layout, std::uint64_t first_block,
                          std::size_t blocks, std::uint8_t* into, std::size_t capacity, std::uint8_t* scratch,
                          std::size_t& produced);

/*
 * Plays a sound through a ring of three buffers that are refilled as the voice uses them up.
 * open_stream sizes and takes one block of memory, feed_stream is then called again and again to
 * decode into the next slot and queue it, and close_stream returns the memory and the file. The
 * engine reads the slots in place, so the voice must be gone before its stream is rewound or
 * closed.
 */
#include "sound_stream.h"

#include "sample_reading.h"

const char* const stream_memory_full = "streamed sounds use all the memory they may (48 MB)";

const char* open_stream(voice_stream& stream, sound_library& library, const kept_sound& sound, bool repeat) {
    const wav_layout& layout = sound.layout;
    const std::uint64_t piece_frames = layout.frames_per_second / (1000 / stream_piece_ms);
    // Rounded up to whole blocks: 44100 Hz gives 11025 frames, which is 23 blocks of 500 frames.
    std::uint64_t blocks = (piece_frames + layout.frames_per_block - 1) / layout.frames_per_block;
    const std::uint64_t block_plays = playable_bytes_of(layout, 1);
    // Eight channels of float take 32 bytes a frame, so a piece stops at 16384 frames, about 85 ms
    // at 192 kHz.
    const std::uint64_t most_blocks = largest_stream_piece / (block_plays ? block_plays : 1);
    if (blocks > most_blocks) blocks = most_blocks;
    if (blocks == 0) blocks = 1;
    if (blocks > playable_blocks(layout)) blocks = playable_blocks(layout);
    stream = voice_stream{};
    stream.piece_blocks = static_cast<std::size_t>(blocks);
    stream.piece_bytes = static_cast<std::size_t>(playable_bytes_of(layout, blocks));
    stream.repeat = repeat;
    const std::size_t bytes = stream_pieces * stream.piece_bytes + scratch_bytes(layout, stream.piece_blocks);
    if (library.stream_bytes + bytes > stream_memory_bound) return stream_memory_full;
    const char* reason = nullptr;
    if (!(stream.file = know_sound_file(sound.path, sound.stamp, reason))) return reason;
    stream.memory = static_cast<std::uint8_t*>(take_sample_memory(bytes));
    if (!stream.memory) {
        // memory_bytes is still 0 here, so this lets go of the file without lowering a total that
        // was never raised.
        close_stream(stream, library);
        return "out of memory";
    }
    stream.memory_bytes = bytes;
    library.stream_bytes += bytes;
    return nullptr;
}

const char* feed_stream(voice_stream& stream, const kept_sound& sound, voice_handle voice, bool& ran_dry) {
    const wav_layout& layout = sound.layout;
    const std::uint64_t blocks = playable_blocks(layout);
    // Told once a stream, so that a busy machine does not fill the log.
    ran_dry = stream.fed && !stream.ended && !stream.told_dry && engine_queued(voice) == 0;
    stream.told_dry = stream.told_dry || ran_dry;
    // Set after the dry test, so the first call, with its empty queue, is not taken for a gap.
    stream.fed = true;
    // Fewer than stream_pieces wait: the piece queued stream_pieces ago has played.
    while (!stream.ended && engine_queued(voice) < stream_pieces) {
        const std::uint64_t left = blocks - stream.next_block;
        const std::size_t count = static_cast<std::size_t>(left < stream.piece_blocks ? left : stream.piece_blocks);
        std::uint8_t* piece = stream.memory + stream.next_piece * stream.piece_bytes;
        std::uint8_t* scratch = stream.memory + stream_pieces * stream.piece_bytes;
        std::size_t produced = 0;
        if (const char* reason = read_playable({sound.path, stream.file}, layout, stream.next_block, count, piece,
                                               stream.piece_bytes, scratch, produced)) {
            stream.ended = true;
            return reason;
        }
        stream.next_block += count;
        const bool at_end = stream.next_block == blocks;
        // Looping is done here rather than by the engine, whose repeat flag would loop a single
        // piece. A repeating stream therefore never marks a last piece.
        if (at_end && stream.repeat) stream.next_block = 0;
        const bool last = at_end && !stream.repeat;
        if (!engine_queue(voice, piece, produced, false, last)) {
            stream.ended = true;
            return "the audio engine takes no more of it";
        }
        // The slot moves on only once its piece is queued. With fewer than three waiting, the slot
        // it comes to is one the voice has finished with.
        stream.next_piece = (stream.next_piece + 1) % stream_pieces;
        stream.ended = last;
    }
    return nullptr;
}

// Keeps the memory, the file and told_dry, so a gap already told is not told again. Clearing fed
// keeps the new voice's empty queue from counting as one.
void rewind_stream(voice_stream& stream) {
    stream.next_block = 0;
    stream.next_piece = 0;
    stream.ended = false;
    stream.fed = false;
}

void close_stream(voice_stream& stream, sound_library& library) {
    give_back_sample_memory(stream.memory);
    library.stream_bytes -= stream.memory_bytes;
    if (stream.file) forget_sound_file(stream.file);
    // The reset leaves no memory, file or byte count behind, so a second close does not lower
    // stream_bytes again.
    stream = voice_stream{};
}

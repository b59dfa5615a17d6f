/*
 * Plays a long sound from a small ring of buffers that are refilled as the engine finishes them.
 * open_stream sizes and takes the memory, feed_stream must then be called again and again to keep
 * the queue full, and close_stream gives the memory back. The engine is handed pointers into that
 * memory, so the voice must be destroyed before close_stream or rewind_stream.
 */
#include "sound_stream.h"

#include "sample_reading.h"

const char* open_stream(voice_stream& stream, const kept_sound& sound, bool repeat) {
    const wav_layout& layout = sound.layout;
    // 1000 / 250 is 4 pieces a second, so 44100 Hz gives 11025 frames. With ADPCM blocks of 1017
    // frames that rounds up to 11 blocks.
    const std::uint64_t piece_frames = layout.frames_per_second / (1000 / stream_piece_ms);
    std::uint64_t blocks = (piece_frames + layout.frames_per_block - 1) / layout.frames_per_block;
    if (blocks == 0) blocks = 1;
    if (blocks > playable_blocks(layout)) blocks = playable_blocks(layout);
    // Overwrites the memory pointer without releasing it, so the stream must be closed or new.
    stream = voice_stream{};
    stream.piece_blocks = static_cast<std::size_t>(blocks);
    stream.piece_bytes = static_cast<std::size_t>(playable_bytes_of(layout, blocks));
    stream.repeat = repeat;
    stream.memory = static_cast<std::uint8_t*>(
        take_sample_memory(stream_pieces * stream.piece_bytes + scratch_bytes(layout, stream.piece_blocks)));
    return stream.memory ? nullptr : "out of memory";
}

const char* feed_stream(voice_stream& stream, const kept_sound& sound, voice_handle voice, bool& ran_dry) {
    const wav_layout& layout = sound.layout;
    const std::uint64_t blocks = playable_blocks(layout);
    // Told once a stream, so that a busy machine does not fill the log.
    ran_dry = stream.fed && !stream.ended && !stream.told_dry && engine_queued(voice) == 0;
    stream.told_dry = stream.told_dry || ran_dry;
    stream.fed = true;
    // Fewer than stream_pieces wait: the piece queued stream_pieces ago has played.
    while (!stream.ended && engine_queued(voice) < stream_pieces) {
        // The last piece may be short: 25 blocks in pieces of 11 go as 11, 11 and 3.
        const std::uint64_t left = blocks - stream.next_block;
        const std::size_t count = static_cast<std::size_t>(left < stream.piece_blocks ? left : stream.piece_blocks);
        std::uint8_t* piece = stream.memory + stream.next_piece * stream.piece_bytes;
        std::uint8_t* scratch = stream.memory + stream_pieces * stream.piece_bytes;
        std::size_t produced = 0;
        if (const char* reason = read_playable(sound.path, layout, stream.next_block, count, piece,
                                               stream.piece_bytes, scratch, produced)) {
            // Later calls then queue nothing and report no dry queue.
            stream.ended = true;
            return reason;
        }
        stream.next_block += count;
        const bool at_end = stream.next_block == blocks;
        // The loop is made here, by reading on from block 0, which is why engine_queue gets false
        // for its own repeat.
        if (at_end && stream.repeat) stream.next_block = 0;
        const bool last = at_end && !stream.repeat;
        if (!engine_queue(voice, piece, produced, false, last)) {
            stream.ended = true;
            return "the audio engine takes no more of it";
        }
        // Slots go 0, 1, 2, 0; a slot comes up again only once fewer than three pieces wait, so
        // its old samples have been played.
        stream.next_piece = (stream.next_piece + 1) % stream_pieces;
        stream.ended = last;
    }
    return nullptr;
}

// Memory, piece sizes and told_dry are kept, so a dry queue is still told only once. Clearing
// `fed` keeps the new voice's empty queue from counting as dry.
void rewind_stream(voice_stream& stream) {
    stream.next_block = 0;
    stream.next_piece = 0;
    stream.ended = false;
    stream.fed = false;
}

void close_stream(voice_stream& stream) {
    give_back_sample_memory(stream.memory);
    stream = voice_stream{};
}

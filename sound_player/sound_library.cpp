/*
 * Turns a path into a playable sound, holding the decoded samples in memory where they fit and
 * otherwise only the layout for streaming. find_sound stamps the file first, then either reuses
 * the entry with the same path and stamp or reads the header, makes room, decodes and fills an
 * entry. Voice counts decide what may be given back: an entry with voices stays, while an idle one
 * can go whenever room or an entry is needed. kept_bytes must equal the sum of sample_bytes over
 * the entries, so both change together.
 */
#include "sound_library.h"

#include <cstring>

#include "sample_reading.h"

const char* const load_cancelled = "load cancelled";

namespace {

// Callers pass only sounds without voices, since the samples go at once. The total is lowered
// before the reset clears sample_bytes; a streamed sound has 0 there and changes nothing.
void give_back(sound_library& library, kept_sound& sound) {
    give_back_sample_memory(sound.samples);
    library.kept_bytes -= sound.sample_bytes;
    sound = kept_sound{};
}

// The sound that no voice plays and that started longest ago, or null.
kept_sound* least_recent_idle(sound_library& library) {
    kept_sound* oldest = nullptr;
    for (kept_sound& sound : library.sounds)
        if (sound.in_use && sound.voices == 0 && (!oldest || sound.last_start < oldest->last_start))
            oldest = &sound;
    return oldest;
}

// Gives back idle sounds, oldest first, until bytes more fit in the bound.
bool make_room(sound_library& library, std::size_t bytes) {
    // With 24 MB kept and 16 MB wanted, idle sounds go until at most 16 MB are left. Each pass
    // empties an entry, so the loop ends even where streamed ones free no bytes. On false, the
    // idle sounds are already gone.
    while (library.kept_bytes + bytes > kept_sample_bound) {
        kept_sound* oldest = least_recent_idle(library);
        if (!oldest) return false;
        give_back(library, *oldest);
    }
    return true;
}

kept_sound* free_entry(sound_library& library) {
    for (kept_sound& sound : library.sounds)
        if (!sound.in_use) return &sound;
    // With every entry taken, an idle sound loses its place even if the byte bound has room. Null
    // means that voices play all of them.
    kept_sound* oldest = least_recent_idle(library);
    if (oldest) give_back(library, *oldest);
    return oldest;
}

// The layout from the file's head, read longer where its chunks ask for it.
wav_layout read_layout(sound_library& library, const char* path, std::uint64_t file_bytes, const char*& reason) {
    std::size_t bytes = file_bytes < first_head_bytes ? static_cast<std::size_t>(file_bytes) : first_head_bytes;
    if ((reason = read_sound_file(path, 0, library.head, bytes))) return {};
    wav_layout layout = read_wav_layout(library.head, bytes, file_bytes);
    // Each refusal of this kind asks for more than was read, so the loop ends. From 4096 bytes it
    // asks for 8192, or for 10008 where a chunk header starts at 10000, within the file's size and
    // longest_head_bytes.
    while (layout.refusal == wav_head_too_short) {
        bytes = layout.head_wanted;
        auto* longer = static_cast<std::uint8_t*>(take_sample_memory(bytes));
        if (!longer) {
            reason = "out of memory";
            return {};
        }
        reason = read_sound_file(path, 0, longer, bytes);
        if (!reason) layout = read_wav_layout(longer, bytes, file_bytes);
        // The layout holds its own copy of the format and no pointer into the head, so the memory
        // can go before the layout is used.
        give_back_sample_memory(longer);
        if (reason) return {};
    }
    reason = layout.refusal;
    return layout;
}

// Reads and decodes the whole sound into `into`, of layout.decoded_bytes,
// in chunks with the watch looked at in between.
const char* read_whole(const char* path, const wav_layout& layout, std::uint8_t* into, load_watch watch) {
    // An accepted layout has at least one byte a block. 16-bit stereo PCM, at 4 bytes a block,
    // gives chunks of 65536 blocks.
    std::size_t chunk_blocks = read_chunk_bytes / layout.block_bytes;
    if (chunk_blocks == 0) chunk_blocks = 1;
    const std::uint64_t blocks = playable_blocks(layout);
    std::uint8_t* scratch = nullptr;
    if (std::size_t bytes = scratch_bytes(layout, chunk_blocks)) {
        if (!(scratch = static_cast<std::uint8_t*>(take_sample_memory(bytes)))) return "out of memory";
    }
    const std::size_t capacity = static_cast<std::size_t>(layout.decoded_bytes);
    std::size_t done = 0;
    const char* reason = nullptr;
    for (std::uint64_t block = 0; block < blocks && !reason;) {
        // The first chunk is read without asking, so a sound of a single chunk cannot be
        // cancelled.
        if (block > 0 && watch.between_chunks && !watch.between_chunks(watch.context)) {
            reason = load_cancelled;
            break;
        }
        const std::size_t count =
            static_cast<std::size_t>(blocks - block < chunk_blocks ? blocks - block : chunk_blocks);
        std::size_t produced = 0;
        reason = read_playable({path, nullptr}, layout, block, count, into + done, capacity - done, scratch, produced);
        // Advances by the bytes written, not by the bytes read: decoded blocks grow, and the last
        // one may play only in part.
        done += produced;
        block += count;
    }
    give_back_sample_memory(scratch);
    return reason;
}

}  // namespace

kept_sound* find_sound(sound_library& library, const char* path, const char*& reason, load_watch watch) {
    file_stamp stamp;
    if ((reason = stamp_sound_file(path, stamp))) return nullptr;
    for (kept_sound& sound : library.sounds) {
        if (!sound.in_use || !sound.current || std::strcmp(sound.path, path) != 0) continue;
        if (sound.stamp == stamp) {
            sound.last_start = ++library.starts;
            return &sound;
        }
        // Voices may still be playing the old samples, so the entry is only marked and drop_voice
        // gives it back later. The new contents get an entry of their own.
        sound.current = false;
        if (sound.voices == 0) give_back(library, sound);
        break;
    }
    const wav_layout layout = read_layout(library, path, stamp.size, reason);
    if (reason) return nullptr;

    // Kept where it fits the bounds, else streamed.
    std::uint8_t* samples = nullptr;
    std::size_t bytes = 0;
    // Compared in 64 bits before the cast, so a huge size cannot be cut to a small one where
    // size_t has 32 bits.
    if (layout.decoded_bytes <= largest_kept_sound) {
        bytes = static_cast<std::size_t>(layout.decoded_bytes);
        if (make_room(library, bytes)) samples = static_cast<std::uint8_t*>(take_sample_memory(bytes));
        // No room or no memory leaves samples null and the sound is streamed, but a failed or
        // cancelled read ends the call without an entry.
        if (samples && (reason = read_whole(path, layout, samples, watch))) {
            give_back_sample_memory(samples);
            return nullptr;
        }
    }
    if (!samples) bytes = 0;
    kept_sound* entry = free_entry(library);
    if (!entry) {
        give_back_sample_memory(samples);
        reason = "too many sounds playing";
        return nullptr;
    }
    entry->in_use = true;
    entry->current = true;
    entry->streamed = samples == nullptr;
    std::strcpy(entry->path, path);
    entry->stamp = stamp;
    entry->layout = layout;
    entry->samples = samples;
    entry->sample_bytes = bytes;
    entry->voices = 0;
    entry->last_start = ++library.starts;
    // Counted only once the entry owns the samples, so the early returns above have no total to
    // undo.
    library.kept_bytes += bytes;
    return entry;
}

// Leaves last_start and outdated entries as they are, so looking does not change which sound is
// given back first.
const char* look_at_sound(sound_library& library, const char* path) {
    file_stamp stamp;
    if (const char* reason = stamp_sound_file(path, stamp)) return reason;
    for (const kept_sound& sound : library.sounds)
        if (sound.in_use && sound.current && sound.stamp == stamp && std::strcmp(sound.path, path) == 0)
            return nullptr;
    const char* reason = nullptr;
    read_layout(library, path, stamp.size, reason);
    return reason;
}

// Until it is counted here, a sound from find_sound is idle, and the next find_sound may give it
// back.
void add_voice(sound_library&, kept_sound& sound) { ++sound.voices; }

void drop_voice(sound_library& library, kept_sound& sound) {
    // Needs an earlier add_voice, as the count is unsigned. A current sound stays when its last
    // voice goes, ready for reuse.
    if (--sound.voices == 0 && !sound.current) give_back(library, sound);
}

void forget_idle_sounds(sound_library& library) {
    for (kept_sound& sound : library.sounds)
        if (sound.in_use && sound.voices == 0) give_back(library, sound);
}

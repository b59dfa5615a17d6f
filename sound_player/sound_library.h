// The sounds read so far, each kept while its file's size and write time
// stay the same. A sound's size as it plays is known from its header
// before anything is read: one that fits the bounds is read (and decoded)
// whole into memory of exactly that size; a larger one, or one that does
// not fit beside the sounds that play, is streamed: each voice reads its
// own pieces while it plays (sound_stream.h). A sound that voices play
// stays until the last of them is destroyed, even when its file changed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player_platform.h"
#include "player_request.h"

constexpr std::size_t library_capacity = 512;
constexpr std::size_t kept_sample_bound = 32u * 1024 * 1024;   // all kept sounds together
constexpr std::size_t largest_kept_sound = 16u * 1024 * 1024;  // one kept sound
// A kept sound is read in chunks of this much (ADPCM: of whole blocks), so
// that requests that cannot wait are looked at in between.
constexpr std::size_t read_chunk_bytes = 256u * 1024;

struct kept_sound {
    bool in_use = false;
    bool current = false;  // false: its file has changed; it goes with its last voice
    bool streamed = false;  // no samples kept: its voices read them as they play
    char path[path_capacity] = {};
    file_stamp stamp;
    wav_layout layout;  // what plays: layout.playable_format, layout.decoded_bytes
    std::uint8_t* samples = nullptr;  // layout.decoded_bytes of them, unless streamed
    std::size_t sample_bytes = 0;
    std::uint32_t voices = 0;
    std::uint64_t last_start = 0;
};

struct sound_library {
    kept_sound sounds[library_capacity];
    std::size_t kept_bytes = 0;
    std::size_t stream_bytes = 0;  // of every streamed voice's pieces (sound_stream.h)
    std::uint64_t starts = 0;
    std::uint8_t head[first_head_bytes];
};

// Looked at between the chunks a kept sound is read and decoded in; false
// cancels the load.
struct load_watch {
    bool (*between_chunks)(void* context) = nullptr;
    void* context = nullptr;
};
// The reason find_sound gives for a load that was cancelled: not a refusal.
extern const char* const load_cancelled;

// The sound of a file, read and decoded where it is kept; null, and the
// reason, when it cannot play.
kept_sound* find_sound(sound_library& library, const char* path, const char*& reason, load_watch watch = {});
// Whether the file could play, from its stamp and head alone (nothing is
// kept): null, or the reason it cannot.
const char* look_at_sound(sound_library& library, const char* path);
void add_voice(sound_library& library, kept_sound& sound);
void drop_voice(sound_library& library, kept_sound& sound);
// Gives back every sound that no voice plays.
void forget_idle_sounds(sound_library& library);

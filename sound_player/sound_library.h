// The sounds read so far, decoded, each kept while its file's size and
// write time stay the same and while the memory kept stays within a bound.
// A sound that voices play stays until the last of them is destroyed, even
// when its file changed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player_platform.h"
#include "player_request.h"

constexpr std::size_t library_capacity = 512;
constexpr std::size_t kept_sample_bound = 128u * 1024 * 1024;
constexpr std::size_t largest_file = 96u * 1024 * 1024;

struct kept_sound {
    bool in_use = false;
    bool current = false;  // false: its file has changed; it goes with its last voice
    char path[path_capacity] = {};
    file_stamp stamp;
    std::uint8_t format[format_capacity] = {};
    std::size_t format_bytes = 0;
    std::uint8_t* samples = nullptr;
    std::size_t sample_bytes = 0;
    std::uint32_t voices = 0;
    std::uint64_t last_start = 0;
};

struct sound_library {
    kept_sound sounds[library_capacity];
    std::size_t kept_bytes = 0;
    std::uint64_t starts = 0;
};

// The sound of a file, read and decoded where needed; null, and the reason,
// when it cannot play.
kept_sound* find_sound(sound_library& library, const char* path, const char*& reason);
void add_voice(sound_library& library, kept_sound& sound);
void drop_voice(sound_library& library, kept_sound& sound);
// Gives back every sound that no voice plays.
void forget_idle_sounds(sound_library& library);

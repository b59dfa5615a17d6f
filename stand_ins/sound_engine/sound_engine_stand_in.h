// What the stand-in of the player's platform holds and records. One world
// for the process; reset_sound_world() gives a fresh one.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "player_platform.h"

struct recorded_voice {
    std::string samples;  // the bytes the voice plays
    std::uint16_t format_tag = 0;
    bool repeat = false;
    bool faded = false;
    bool finished = false;  // set by the test: a sound played once has ended
    bool destroyed = false;
};

struct sound_world {
    struct file {
        std::string bytes;
        file_stamp stamp;
    };
    std::map<std::string, file> files;
    std::vector<std::string> refusals;  // "path: reason"
    std::uint32_t now_ms = 0;
    bool device = true;           // an output device exists
    bool device_changed = false;  // the default device is another since the engine opened
    bool codecs = true;           // the system has ADPCM codecs
    std::size_t file_reads = 0;
    std::size_t engine_opens = 0;
    std::size_t engine_closes = 0;
    bool engine_is_open = false;
    std::vector<recorded_voice> voices;  // every voice ever started, in order
    std::size_t memory_blocks = 0;       // taken and not given back
};

sound_world& world();
void reset_sound_world();
// Puts a file into the world, stamped with a new write time.
void put_file(const std::string& path, const std::string& bytes);
// The voices not yet destroyed and not fading, in the order they started.
std::vector<const recorded_voice*> sounding_voices();

// What the stand-in of the player's platform holds and records. One world
// for the process; reset_sound_world() gives a fresh one. The test moves
// the clock, says which pieces a voice has played and when a fade is
// silent, raises the engine's events, and lets stops arrive while a file
// is read.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "player_platform.h"
#include "request_queue.h"

struct queued_piece {
    std::string bytes;  // as they were when queued
    const std::uint8_t* at = nullptr;
    bool repeat = false;
    bool last = false;
};

struct recorded_voice {
    std::string format;  // the format the voice was made for
    std::uint16_t format_tag = 0;
    std::vector<queued_piece> pieces;
    std::size_t played = 0;  // pieces played to their end, set by the test
    bool playing = false;
    bool rose = false;  // started as the crossfade's rising half
    bool faded = false;
    // When it started and began to fade, in the order of the engine's calls.
    std::size_t started_order = 0;
    std::size_t faded_order = 0;
    std::size_t faded_at_reads = 0;  // how many file reads had been made when it began to fade
    bool silent = false;  // after a fade: set by the test, or at once where fades_end_silent
    bool destroyed = false;
    int level = 0;            // the last level set, 0 where none was
    std::vector<int> levels;  // every level set, in order
    bool paused = false;      // stopped where it is
    std::size_t pauses = 0;
    std::uint64_t samples_played = 0;  // moves on at each look, unless the engine stalls

    std::string samples() const;  // every piece's bytes, in order
    bool repeat() const { return !pieces.empty() && pieces[0].repeat; }
};

// A request that waits behind the one in hand, in the queue from the
// moment `after_reads` files reads have been made (the queue of the
// exports, with its own rules: request_queue.h).
struct waiting_request {
    std::size_t after_reads = 0;
    player_request request;
};

struct sound_world {
    struct file {
        std::string bytes;
        file_stamp stamp;
    };
    std::map<std::string, file> files;
    std::size_t file_reads = 0;
    std::vector<std::pair<std::uint64_t, std::size_t>> reads;  // offset and size of each read
    std::vector<std::string> refusals;      // "path: reason", or "name: reason" for a stop
    std::vector<std::string> engine_notes;  // what note_engine_event was told
    std::vector<std::string> caller_lines;  // what note_caller_line was told
    std::deque<waiting_request> waiting;
    std::unique_ptr<request_queue> queue = std::make_unique<request_queue>();
    // The files streams know: the path and the stamp they started with.
    struct known {
        std::string path;
        file_stamp stamp;
        bool forgotten = false;
    };
    std::vector<known> known_files;
    std::uint32_t now_ms = 0;
    std::size_t calls = 0;  // engine_play and engine_fade_out calls, for their order
    bool codecs = true;  // the system has the codecs for ADPCM and G.711

    std::map<const void*, std::size_t> blocks;  // memory taken and not given back
    std::size_t memory_bytes = 0;
    std::size_t peak_memory_bytes = 0;

    bool device = true;  // an output device exists: the engine opens
    bool engine_installed = true;  // XAudio2 is on the system
    bool engine_stalls = false;    // voices' samples played stand still
    bool refuses_formats = false;
    bool fades_end_silent = true;
    bool engine_is_open = false;
    bool engine_lost = false;  // it refuses every voice until it is closed
    engine_event event = engine_event::none;  // what engine_check reports next
    std::size_t lose_after_reads = 0;  // non-zero: the engine is lost at that read
    std::size_t engine_opens = 0;
    std::size_t engine_closes = 0;
    std::vector<recorded_voice> voices;  // every voice ever made, in order
};

sound_world& world();
void reset_sound_world();
// Puts a file into the world, stamped with a new write time.
void put_file(const std::string& path, const std::string& bytes);
// Another file put in the path's place by a rename over it, or the
// path's file deleted.
void replace_file(const std::string& path, const std::string& bytes);
void delete_file(const std::string& path);
// Files known to streams and not forgotten.
std::size_t known_file_count();
// Requests still waiting to be taken.
std::size_t requests_waiting();
// The engine's device went: its voices are refused, and the next look tells.
void lose_engine();
// A request that arrives once `after_reads` reads have been made.
void request_arrives(const player_request& request, std::size_t after_reads = 0);
// The voices made, not destroyed and not fading, in the order they started.
std::vector<recorded_voice*> sounding_voices();
// How many blocks of memory are taken and not given back.
inline std::size_t memory_blocks() { return world().blocks.size(); }

// One call of the three exports, copied so that the caller's texts may go
// away as soon as the call returns.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t path_capacity = 1024;  // bytes of ANSI text, the terminator included
constexpr std::size_t name_capacity = 128;

enum class request_kind : std::uint8_t { play, stop, terminate };  // play first: a zeroed request

struct player_request {
    request_kind kind = request_kind::play;
    bool repeat = false;     // play: mode 1
    char path[path_capacity] = {};
    char name[name_capacity] = {};  // empty: the sound has no name
    // Why the request cannot be done, to be logged by the player's thread
    // (its texts cut to what fits); null for a request to do.
    const char* refusal = nullptr;
};

extern const char* const path_too_long;
extern const char* const name_too_long;

// Fills a request from the caller's arguments. False when a text is
// missing: no request (a stop with no name is none either, since only
// TerminateSounds stops a sound without one). A text that does not fit
// makes a request with its refusal, so that the log tells of it.
bool make_play_request(const char* path, const char* name, int mode, player_request& request);
bool make_stop_request(const char* name, player_request& request);
void make_terminate_request(player_request& request);

// The requests waiting for the player's thread, oldest first, in a ring
// of fixed size. Not locked: its owner holds a lock around every call.
#pragma once

#include <cstddef>

#include "player_request.h"

constexpr std::size_t queue_capacity = 256;

struct request_queue {
    player_request slots[queue_capacity];
    std::size_t first = 0;
    std::size_t count = 0;
};

// False when the queue is full and the request was dropped. A terminate
// is never dropped: it stops everything before it, so it takes the place
// of all that waits.
bool push_request(request_queue& queue, const player_request& request);
// Moves the oldest request out; false when none waits.
bool pop_request(request_queue& queue, player_request& request);

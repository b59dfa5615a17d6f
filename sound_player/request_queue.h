// The requests waiting for the player's thread, oldest first, in a ring
// of fixed size. Not locked: its owner holds a lock around every call.
//
// Plays may fill the queue but for stop_room places, which only stops,
// terminates and a caller's pauses and levels take, so that a stop behind a burst of plays is still queued.
// Where even those are full, a stop that one already queued makes (no play
// of its name after it) is folded into it, and else the newest play waits
// no longer: it gives its place to the stop and is handed back to be
// logged. A stop is never refused while a play is queued or a stop of the
// same name waits.
#pragma once

#include <cstddef>

#include "player_request.h"

constexpr std::size_t queue_capacity = 256;
constexpr std::size_t stop_room = 64;

struct request_queue {
    player_request slots[queue_capacity];
    std::size_t first = 0;
    std::size_t count = 0;
};

struct push_outcome {
    bool queued = false;   // or folded into a stop that waits: it will be done
    bool evicted = false;  // a play gave its place, copied to `evicted`
};

// A terminate stops everything before it, so it takes the place of all
// that waits but for what it does not undo (a caller's level, a pause, a
// going on, a log line). A play, a level for a name or a log line finds
// no room beyond queue_capacity - stop_room; a caller's level, a pause
// and a going on take the stops' room, and the newest play's place where
// even that is full.
push_outcome push_request(request_queue& queue, const player_request& request, player_request& evicted);
// Moves the oldest request out; false when none waits.
bool pop_request(request_queue& queue, player_request& request);
// Moves out the oldest stop or terminate that need not wait its turn (no
// other kind does, each is done in its order): a
// stop whose name no play before it in the queue uses, a terminate with no
// play before it. False when there is none.
bool take_urgent(request_queue& queue, player_request& request);

// The player's thread asks this between the chunks of a load, so that a
// stop is not held up while a file is read or decoded: take_urgent on the
// queue the exports fill, under its lock (natively the stand-in's queue).
bool take_urgent_request(player_request& request);

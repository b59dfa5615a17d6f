#include "request_queue.h"

#include <cstring>

namespace {

player_request& at(request_queue& queue, std::size_t i) {
    return queue.slots[(queue.first + i) % queue_capacity];
}

bool same_name(const player_request& a, const player_request& b) { return std::strcmp(a.name, b.name) == 0; }

// Takes the request at place i out; those before it move up one place.
void take_out(request_queue& queue, std::size_t i, player_request& request) {
    request = at(queue, i);
    for (; i > 0; --i) at(queue, i) = at(queue, i - 1);
    queue.first = (queue.first + 1) % queue_capacity;
    --queue.count;
}

// A stop already queued does what this one would: a terminate, or a stop
// of the name, with no play of the name after it.
bool already_asked(request_queue& queue, const player_request& stop) {
    for (std::size_t i = queue.count; i-- > 0;) {
        const player_request& waiting = at(queue, i);
        if (waiting.kind == request_kind::play && same_name(waiting, stop)) return false;
        if (waiting.kind == request_kind::terminate) return true;
        if (waiting.kind == request_kind::stop && same_name(waiting, stop)) return true;
    }
    return false;
}

// Asks only for room a play may take: a level for a name or a log line
// matters no more than the plays around it.
bool takes_play_room(request_kind kind) {
    return kind == request_kind::play || kind == request_kind::level || kind == request_kind::note;
}

// What a terminate leaves in the queue: what it does not undo (a caller's
// level, a pause, a going on, a log line), in its order.
void keep_past_terminate(request_queue& queue) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < queue.count; ++i) {
        const request_kind kind = at(queue, i).kind;
        const bool undone = kind == request_kind::play || kind == request_kind::stop ||
                            kind == request_kind::terminate || kind == request_kind::level;
        if (!undone) at(queue, kept++) = at(queue, i);
    }
    queue.count = kept;
}

}  // namespace

push_outcome push_request(request_queue& queue, const player_request& request, player_request& evicted) {
    push_outcome outcome;
    if (request.kind == request_kind::terminate) {
        keep_past_terminate(queue);
        if (queue.count == queue_capacity) return outcome;  // none of it undone: no room
    } else if (takes_play_room(request.kind)) {
        if (queue.count >= queue_capacity - stop_room) return outcome;
    } else if (queue.count == queue_capacity) {
        if (request.kind == request_kind::stop && already_asked(queue, request)) {
            outcome.queued = true;
            return outcome;
        }
        std::size_t newest_play = queue.count;
        for (std::size_t i = queue.count; i-- > 0 && newest_play == queue.count;)
            if (at(queue, i).kind == request_kind::play) newest_play = i;
        if (newest_play == queue.count) return outcome;  // all stops of other names
        evicted = at(queue, newest_play);
        for (std::size_t i = newest_play; i + 1 < queue.count; ++i) at(queue, i) = at(queue, i + 1);
        --queue.count;
        outcome.evicted = true;
    }
    at(queue, queue.count) = request;
    ++queue.count;
    outcome.queued = true;
    return outcome;
}

bool pop_request(request_queue& queue, player_request& request) {
    if (queue.count == 0) return false;
    take_out(queue, 0, request);
    return true;
}

bool take_urgent(request_queue& queue, player_request& request) {
    for (std::size_t i = 0; i < queue.count; ++i) {
        const player_request& candidate = at(queue, i);
        if (candidate.kind != request_kind::stop && candidate.kind != request_kind::terminate) continue;
        bool held = false;
        for (std::size_t j = 0; j < i && !held; ++j) {
            const player_request& before = at(queue, j);
            held = before.kind == request_kind::play &&
                   (candidate.kind == request_kind::terminate || same_name(before, candidate));
        }
        if (held) continue;
        take_out(queue, i, request);
        return true;
    }
    return false;
}

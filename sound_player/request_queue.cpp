/*
 * A ring addressed by its oldest slot and a count, so full and empty stay distinct.
 */
#include "request_queue.h"

bool push_request(request_queue& queue, const player_request& request) {
    if (queue.count == queue_capacity) {
        if (request.kind != request_kind::terminate) return false;
        queue.first = 0;
        queue.count = 0;
    }
    // Wraps past the end: first 250 and count 10 write slot 260 % 256 = 4.
    queue.slots[(queue.first + queue.count) % queue_capacity] = request;
    ++queue.count;
    return true;
}

bool pop_request(request_queue& queue, player_request& request) {
    if (queue.count == 0) return false;
    request = queue.slots[queue.first];
    queue.first = (queue.first + 1) % queue_capacity;
    --queue.count;
    return true;
}

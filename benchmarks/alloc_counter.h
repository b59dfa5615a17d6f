// Counts heap use between start and stop: every malloc-family call of the
// process, operator new included (libstdc++'s new allocates through malloc).
// Single-threaded measurement; counting is off unless started.
#pragma once

#include <cstddef>

struct allocation_tally {
    std::size_t calls;       // malloc, calloc, realloc, aligned allocations
    long long peak_bytes;    // highest heap growth above the start
    long long end_bytes;     // growth still held at the stop
};

void start_counting_allocations();
allocation_tally stop_counting_allocations();

// Counts of what a fuzz run exercised (updates made, faults planted and
// survived, ...), printed as one "tally:" line when the run ends, so that
// the figures of a run can be read from its log.
#pragma once

#include <cstdio>

template <int N>
struct tally {
    const char* names[N];
    unsigned long long counts[N] = {};

    void add(int what, unsigned long long n = 1) { counts[what] += n; }

    ~tally() {
        std::fprintf(stderr, "tally:");
        for (int i = 0; i < N; ++i) std::fprintf(stderr, " %s=%llu", names[i], counts[i]);
        std::fprintf(stderr, "\n");
    }
};

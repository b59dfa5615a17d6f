// Comparing what the sound gauge did with what the model says it must do.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../world/sound_world.h"

namespace sound_checks {

// Aborts (a finding for the fuzzer) at the first event that differs.
inline void expect_same_events(const std::vector<sound_world::event>& expected,
                               const std::vector<sound_world::event>& actual, const char* step) {
    const std::size_t n = expected.size() < actual.size() ? expected.size() : actual.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!(expected[i] == actual[i])) {
            std::fprintf(stderr, "%s: event %zu differs\n  expected %s\n  actual   %s\n", step, i,
                         sound_world::describe(expected[i]).c_str(),
                         sound_world::describe(actual[i]).c_str());
            std::abort();
        }
    }
    if (expected.size() != actual.size()) {
        std::fprintf(stderr, "%s: %zu events expected, %zu made; first extra: %s\n", step,
                     expected.size(), actual.size(),
                     sound_world::describe(expected.size() > n ? expected[n] : actual[n]).c_str());
        std::abort();
    }
}

inline void expect(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

}  // namespace sound_checks

// Comparing what the sound gauge did with what the model says it must do,
// and judging its library calls by the rules: the player looked up and
// loaded by its name, no call through a missing handle, nothing asked of
// or freed in a library that is not loaded, and FreeLibrary at a kill only,
// once at the most. An initialise that keeps the handle of a library
// unloaded behind the module's back may still ask it for the exports.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "sound_event_recorder.h"
#include "sound_world.h"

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

enum class step_kind { initialise, update, kill, other };

inline void judge_library_calls(const std::vector<sound_recorder::library_fact>& calls,
                                step_kind step) {
    using fact = sound_recorder::library_fact;
    int frees = 0;
    for (const fact& call : calls) {
        switch (call.kind) {
        case fact::look_up:
        case fact::load: expect(call.name_right, "the player is looked up and loaded as \"GaugeSound\""); break;
        case fact::get_proc_address:
            expect(call.handle_given, "no export is asked of a missing handle");
            expect(call.handle_mapped || step == step_kind::initialise,
                   "no export is asked of a library that is not loaded");
            break;
        case fact::free_library:
            expect(step == step_kind::kill, "the player is freed at a kill only");
            expect(call.handle_given && call.handle_mapped, "no FreeLibrary on an invalid handle");
            ++frees;
            break;
        }
    }
    expect(frees <= 1, "a kill frees the player once at the most");
}

}  // namespace sound_checks

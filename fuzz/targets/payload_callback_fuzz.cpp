// The payload gauge's callback against its model: random service ids in
// random order, random flag values (integers, fractions, zeros of either
// sign, the edges of the 32-bit range, arbitrary bits), random station and
// tank values, reads that yield nothing, and SimConnect opens that fail or
// succeed with any HRESULT. Every SimConnect call, the failure line, every
// flag and the set of open connections must match. A flag value holds a
// whole number throughout: the read-me leaves the reading of any other to
// the simulator, and every 32-bit integer the module may be given is among
// those that can be written.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "payload_module_model.h"
#include "payload_event_recorder.h"
#include "payload_gauge_callback.h"
#include "tally.h"
#include "value_bits.h"

namespace {

using namespace payload_world;

// The enumerators are positions in the label list of counted below, so the two lists must keep the
// same order and length.
enum { callbacks, refused_opens, values_sent, empty_reads };
tally<4> counted{{"callbacks", "refused_opens", "values_sent", "rounds_with_empty_reads"}};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

// Runs after each callback. The shared stretch of the two logs is checked first, so the report
// names the earliest event that differs; a difference in length is reported only when that stretch
// agrees.
void compare(model::payload_module& expected, const char* step) {
    auto& actual = payload_recorder::recorded();
    const std::size_t n = std::min(expected.events.size(), actual.events.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!(expected.events[i] == actual.events[i])) {
            std::fprintf(stderr, "%s: event %zu differs\n  expected %s\n  actual   %s\n", step, i,
                         describe(expected.events[i]).c_str(), describe(actual.events[i]).c_str());
            std::abort();
        }
    }
    if (expected.events.size() != actual.events.size()) {
        // Both logs agree up to n here, so index n is the first surplus event of whichever log is
        // longer.
        std::fprintf(stderr, "%s: %zu events expected, %zu made; first extra: %s\n", step,
                     expected.events.size(), actual.events.size(),
                     describe(expected.events.size() > n ? expected.events[n] : actual.events[n]).c_str());
        std::abort();
    }
    // Counting from the model's log is enough: by now it equals the recorded one.
    for (const auto& e : expected.events) {
        if (e.kind == op::console) counted.add(refused_opens);
        if (e.kind == op::set) counted.add(values_sent);
    }
    // Both logs are emptied together, so the next comparison starts at the events of the next
    // callback.
    expected.events.clear();
    actual.events.clear();
    // With == on doubles, -0.0 would pass for 0.0 and a NaN would differ from itself, hence the
    // comparison through bits_of.
    for (int f = 0; f < flag_count; ++f)
        if (bits_of(expected.panel.flags[f]) != bits_of(payload_recorder::flag_value(f)))
            fail("a flag holds what the model says");
    if (actual.open_connections() != (expected.connected ? 1 : 0))
        fail("exactly one connection is open while linked, none otherwise");
}

double flag_value(FuzzedDataProvider& in) {
    using limits = std::numeric_limits<double>;
    switch (in.ConsumeIntegralInRange<int>(0, 15)) {
    case 0: case 1: return 0.0;
    case 2: case 3: return 1.0;
    case 4: return -1.0;
    case 5: return 2.0;
    case 6: return 0.5;
    case 7: return -0.5;
    // The largest double below 1: its whole part is 0, though rounding would give 1.
    case 8: return std::nextafter(1.0, 0.0);
    case 9: return 1.5;
    // With the fraction dropped these are 2147483647 and -2147483648, the last values that fit 32
    // bits.
    case 10: return in.ConsumeBool() ? 2147483647.75 : -2147483648.75;
    // Not equal to zero, yet its whole part is 0.
    case 11: return limits::denorm_min();
    case 12: return -0.0;
    case 13: return static_cast<double>(in.ConsumeIntegral<std::int32_t>());
    default: {
        const auto raw = in.ConsumeIntegral<std::uint64_t>();
        double v;
        std::memcpy(&v, &raw, sizeof v);
        // Raw bits may form a NaN, an infinity or a number out of range. Those are replaced by a
        // 32-bit integer, with or without a half, so the result still has a whole number: -3
        // becomes -2.5, for example.
        if (model::has_whole_number(v)) return v;
        return static_cast<double>(in.ConsumeIntegral<std::int32_t>()) + (in.ConsumeBool() ? 0.5 : 0.0);
    }
    }
}

// Half the draws are quarters from -25 to 1250; the rest are raw bits, NaN and infinities
// included, with no filter such as flag_value has.
double any_value(FuzzedDataProvider& in) {
    if (in.ConsumeBool()) return static_cast<double>(in.ConsumeIntegralInRange<int>(-100, 5000)) / 4;
    const auto raw = in.ConsumeIntegral<std::uint64_t>();
    double v;
    std::memcpy(&v, &raw, sizeof v);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // The recorder outlives a single run, while the model is built anew, so both must start from a
    // fresh state here.
    payload_recorder::reset();
    model::payload_module expected;
    auto& actual = payload_recorder::recorded();
    GAUGEHDR gauge{};

    // Model and callback get the same service id, then are compared. The last argument is
    // arbitrary and is not given to the model, so a callback whose outcome depended on it would
    // fail the comparison.
    auto call = [&](std::int32_t service) {
        expected.callback(service);
        counted.add(callbacks);
        // Counts callbacks made while reads yield nothing, whether or not the callback reads.
        if (expected.panel.reads_yield_nothing) counted.add(empty_reads);
        payload_gauge_callback(&gauge, service, in.ConsumeIntegral<std::uint32_t>());
        compare(expected, "callback");
    };

    int steps = 0;
    while (in.remaining_bytes() > 0 && steps++ < 300) {
        switch (in.ConsumeIntegralInRange<int>(0, 13)) {
        case 0: case 1: case 2: {
            const int f = in.ConsumeIntegralInRange<int>(0, flag_count - 1);
            const double v = flag_value(in);
            // Each change to the surroundings goes to the model and the recorder alike; a change
            // made to one side only would show up as a false difference at a later callback.
            expected.panel.flags[f] = v;
            payload_recorder::xml_writes_flag(f, v);
            break;
        }
        case 3: {
            const int id = in.ConsumeIntegralInRange<int>(0, value_count - 1);
            const double v = any_value(in);
            expected.panel.values[id] = v;
            payload_recorder::xml_writes_value(id, v);
            break;
        }
        case 4: {
            for (int id = 0; id < value_count; ++id) {
                expected.panel.values[id] = any_value(in);
                // Passes on the value already stored: a second any_value would consume further
                // input and give the two sides different numbers.
                payload_recorder::xml_writes_value(id, expected.panel.values[id]);
            }
            break;
        }
        case 5:
            expected.panel.reads_yield_nothing = in.ConsumeBool();
            payload_recorder::reads_yield_nothing(expected.panel.reads_yield_nothing);
            break;
        case 6: {
            std::int32_t result;
            switch (in.ConsumeIntegralInRange<int>(0, 3)) {
            case 0: result = 0; break;
            // The top bit is set, so the cast gives a negative number, -2147467259, which as an
            // HRESULT means failure.
            case 1: result = static_cast<std::int32_t>(0x80004005u); break;
            default: result = in.ConsumeIntegral<std::int32_t>(); break;
            }
            // Drawn independently of the result, so a failing result can come with a nonzero junk
            // and a successful one with 0.
            const std::uintptr_t junk = in.ConsumeBool() ? 0 : in.ConsumeIntegral<std::uint32_t>();
            expected.sim = actual.sim = {result, junk};
            break;
        }
        case 7: case 8: call(PANEL_SERVICE_PRE_UPDATE); break;
        case 9: call(PANEL_SERVICE_PRE_INITIALIZE); break;
        case 10: call(PANEL_SERVICE_PRE_KILL); break;
        case 11: call(in.ConsumeIntegral<std::int32_t>()); break;
        default: call(in.ConsumeIntegralInRange<std::int32_t>(-2, 20)); break;
        }
    }
    // Ends every run with a kill, whatever state the steps left behind.
    call(PANEL_SERVICE_PRE_KILL);
    // Checked apart from the model: compare would accept an open connection if the model also
    // believed itself connected.
    if (actual.open_connections() != 0) fail("no connection is left open after a kill");
    return 0;
}

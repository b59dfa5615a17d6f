/*
 * Predicts, for each service call, the events the module must cause and the flags it must leave.
 * Start opens a connection, update sends through it and end closes it; panel, sim, connected and
 * events carry the state between calls.
 */
#include "payload_module_model.h"

#include <cmath>

#include "value_bits.h"

namespace model {

using namespace payload_world;

namespace {

// The two groups a flag asks for, in the order they are answered.
struct transfer {
    flag request;
    int first_id, count;
};
constexpr transfer transfers[] = {
    {payload_save_flag, 0, station_count},
    {fuel_save_flag, station_count, tank_count},
};

}  // namespace

bool has_whole_number(double value) {
    // Truncation comes first, so 2147483647.9 counts as in range; NaN fails both comparisons.
    return std::trunc(value) >= -2147483648.0 && std::trunc(value) <= 2147483647.0;
}

std::int32_t whole_number(double value) { return static_cast<std::int32_t>(std::trunc(value)); }

void payload_module::callback(std::int32_t service_id) {
    const auto flag_reads = [this](flag f) {
        return panel.reads_yield_nothing ? 0 : whole_number(panel.flags[f]);
    };
    const auto value_reads = [this](int id) { return panel.reads_yield_nothing ? 0.0 : panel.values[id]; };
    const auto close = [this] {
        if (connected) events.push_back({op::close, 0, 1});
        connected = false;
    };

    if (service_id == 4) {  // start
        if (flag_reads(loaded_flag) == 1) return;
        close();
        events.push_back({op::open, 1});
        connected = sim.open_result >= 0;
        if (connected) {
            for (int id = 0; id < value_count; ++id) events.push_back({op::add, id, 1, 1});
            events.push_back({op::text, 0, 1, 1});
        } else {
            events.push_back({op::console, 1});
        }
        // Set after a failed open as well, so a second start does nothing until the flag is
        // cleared.
        panel.flags[loaded_flag] = 1.0;
    } else if (service_id == 6) {  // update
        for (const transfer& group : transfers) {
            if (flag_reads(group.request) == 0) continue;
            // Without a connection the loop sends nothing, yet the flag still drops to 0, so the
            // request does not wait for a later start.
            for (int id = group.first_id; connected && id < group.first_id + group.count; ++id)
                events.push_back({op::set, id, 1, 1, bits_of(value_reads(id))});
            panel.flags[group.request] = 0.0;
        }
    } else if (service_id == 12) {  // end
        panel.flags[loaded_flag] = 0.0;
        close();
    }
}

}  // namespace model

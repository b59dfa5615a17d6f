#include "payload_module_model.h"

#include "panel_stand_in.h"
#include "value_bits.h"

namespace model {

using namespace payload_world;

namespace {

// The two groups a flag asks for, in the order they are answered.
struct transfer {
    flag request;
    code read_request, clear_request;
    int first_id, count;
};
constexpr transfer transfers[] = {
    {payload_save_flag, read_payload_save, clear_payload_save, 0, station_count},
    {fuel_save_flag, read_fuel_save, clear_fuel_save, station_count, tank_count},
};

// Reads of a flag ask for the integer result alone, writes for none.
event flag_read(code c) { return {op::code, c, 0, 1, 0}; }
event flag_write(code c) { return {op::code, c, 0, 0, 0}; }
event value_read(int id) { return {op::code, first_value_read + id, 1, 0, 0}; }

}  // namespace

void payload_module::callback(std::int32_t service_id) {
    const auto reads = [this](double value) { return panel.reads_yield_nothing ? 0.0 : value; };
    const auto close = [this] {
        if (connected) events.push_back({op::close, 0, 1});
        connected = false;
    };

    if (service_id == 4) {  // start
        events.push_back(flag_read(read_loaded));
        if (integer_result_of(reads(panel.flags[loaded_flag])) == 1) return;
        close();
        events.push_back({op::open, 1});
        connected = sim.open_result >= 0;
        if (connected) {
            for (int id = 0; id < value_count; ++id) events.push_back({op::add, id, 1, 1});
            events.push_back({op::text, 0, 1, 1});
        } else {
            events.push_back({op::console, 1});
        }
        events.push_back(flag_write(set_loaded));
        panel.flags[loaded_flag] = 1.0;
    } else if (service_id == 6) {  // update
        for (const transfer& group : transfers) {
            events.push_back(flag_read(group.read_request));
            if (integer_result_of(reads(panel.flags[group.request])) == 0) continue;
            for (int id = group.first_id; connected && id < group.first_id + group.count; ++id) {
                events.push_back(value_read(id));
                events.push_back({op::set, id, 1, 1, 0, bits_of(reads(panel.values[id]))});
            }
            events.push_back(flag_write(group.clear_request));
            panel.flags[group.request] = 0.0;
        }
    } else if (service_id == 12) {  // end
        events.push_back(flag_write(clear_loaded));
        panel.flags[loaded_flag] = 0.0;
        close();
    }
}

}  // namespace model

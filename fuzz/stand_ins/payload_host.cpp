/*
 * Answers the gauge's calls from one global state and logs them as events. Panel reads and writes
 * arrive at execute_code through the table that reset puts into ImportTable; SimConnect calls
 * arrive at the sim_connect hooks and console text at write_console_text. They share the_state, so
 * the log keeps the order of calls across these interfaces. reset must come before the gauge runs,
 * as it installs the table and drops earlier state and connections.
 */
#include "payload_host.h"

#include <cstring>
#include <string_view>

#include "console_output.h"
#include "panel_services.h"
#include "panel_table.h"
#include "sim_connect_calls.h"

namespace payload_host {
namespace {

using namespace payload_world;

state the_state;

void emit(event e) { the_state.events.push_back(e); }

// Reading, setting and clearing a flag lead to one index. The default takes the codes left over;
// execute_code has already returned for negative codes and value reads.
int flag_of(int code) {
    switch (code) {
    case read_loaded: case set_loaded: case clear_loaded: return loaded_flag;
    case read_payload_save: case clear_payload_save: return payload_save_flag;
    default: return fuel_save_flag;
    }
}

std::int32_t FSAPI execute_code(const char* text, double* fvalue, std::int32_t* ivalue,
                                const char** svalue) {
    const int code = code_from_text(text);
    // Logged before the code is judged, so an unknown text leaves an event too, along with which
    // outputs the caller asked for.
    emit({op::code, code, fvalue != nullptr, ivalue != nullptr, svalue != nullptr});
    if (code < 0) return 0;
    if (code >= first_value_read) {
        const double value = the_state.panel.values[code - first_value_read];
        // With reads yielding nothing, the call still returns 1 but leaves the outputs alone, so
        // the caller finds there whatever it had stored before.
        if (!the_state.panel.reads_yield_nothing) {
            if (fvalue) *fvalue = value;
            if (ivalue) *ivalue = integer_reading(value);
        }
        return 1;
    }
    const int flag = flag_of(code);
    switch (code) {
    case set_loaded: the_state.panel.flags[flag] = 1.0; return 1;
    case clear_loaded: case clear_payload_save: case clear_fuel_save:
        the_state.panel.flags[flag] = 0.0;
        return 1;
    default:
        if (!the_state.panel.reads_yield_nothing) {
            if (fvalue) *fvalue = the_state.panel.flags[flag];
            if (ivalue) *ivalue = integer_reading(the_state.panel.flags[flag]);
        }
        return 1;
    }
}

// The payload gauge's callback calls no other slot: every other one traps.
PANELS table = make_panel_table({.execute_calculator_code = execute_code});

}  // namespace

int state::open_connections() const { return sim_connect_open_connections(); }

state& host() { return the_state; }

void reset() {
    the_state = state{};
    sim_connect_forget_connections();
    ImportTable.panels.table = &table;
}

}  // namespace payload_host

using namespace payload_world;
using payload_host::host;

// The SimConnect stand-in's hooks (stand_ins/sim_connect): each call
// becomes one event, with whether its arguments are the ones required.
sim_connect_result sim_connect_open_result() { return host().sim.open_result; }

sim_connect_handle sim_connect_failed_open_handle() {
    // The host's state picks this handle, so it can be non-null though the open failed; the result
    // alone tells success.
    return reinterpret_cast<sim_connect_handle>(host().sim.junk_on_failure);
}

void sim_connect_observe(const sim_connect_call& call) {
    switch (call.kind) {
    case sim_connect_call_kind::open: {
        // The null tests stand before the string_view is built, because building one from a null
        // pointer is undefined.
        const bool ok = !call.handle_out_null && call.client_name != nullptr &&
                        std::string_view(call.client_name) == "Open and Close" &&
                        call.window == nullptr && call.user_event == 0 &&
                        call.event_handle == nullptr && call.config_index == 0;
        host().events.push_back({op::open, ok});
        break;
    }
    case sim_connect_call_kind::add_to_data_definition: {
        // Compared as unsigned and before datum_name is called, so an id out of range never
        // reaches the lookup; it is logged with ok at false.
        const bool known = call.define_id < static_cast<std::uint32_t>(value_count);
        const bool ok = known && call.datum_name != nullptr && call.units_name != nullptr &&
                        datum_name(static_cast<int>(call.define_id)) == call.datum_name &&
                        std::string_view(call.units_name) ==
                            units_name(static_cast<int>(call.define_id)) &&
                        call.datum_type == 4 && call.epsilon == 0.0f &&
                        call.datum_id == 0xFFFFFFFFu;
        host().events.push_back({op::add, static_cast<std::int32_t>(call.define_id),
                                 call.connection_open, ok});
        break;
    }
    case sim_connect_call_kind::set_data: {
        const bool ok = call.object_id == 0 && call.flags == 0 && call.array_count == 0 &&
                        call.unit_size == 8 && call.data != nullptr;
        double value = 0.0;
        // memcpy asks nothing of the pointer's alignment; a null pointer leaves 0.0, with ok
        // already false.
        if (call.data != nullptr) std::memcpy(&value, call.data, sizeof value);
        host().events.push_back({op::set, static_cast<std::int32_t>(call.define_id),
                                 call.connection_open, ok, 0, bits_of(value)});
        break;
    }
    case sim_connect_call_kind::text: {
        // The size must match before memcmp runs, so a shorter block is not read past its end.
        const bool ok = call.text_type == 0x102 && call.seconds == 10.0f && call.event_id == 0 &&
                        call.data_size == sizeof link_active_text && call.data != nullptr &&
                        std::memcmp(call.data, link_active_text, sizeof link_active_text) == 0;
        host().events.push_back({op::text, 0, call.connection_open, ok});
        break;
    }
    case sim_connect_call_kind::close:
        host().events.push_back({op::close, 0, call.connection_open});
        break;
    }
}

void write_console_text(const char* text, std::size_t length) {
    host().events.push_back(
        {op::console, std::string_view(text, length) == std::string_view(failure_text)});
}

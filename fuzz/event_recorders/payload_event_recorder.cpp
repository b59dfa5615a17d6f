/*
 * Stands in for what surrounds the payload gauge and logs each call it makes as an event in one
 * shared state. Calculator code arrives through the panel table's single filled slot, is run
 * against the state's flags and values and is logged by execute_code. SimConnect calls reach the
 * sim_connect_observe hook, which compares their arguments with the required ones, and console
 * text reaches its own observer. Call reset before each run, since it clears the state and
 * connects the table and the console observer; then set up inputs and read events through
 * recorded.
 */
#include "payload_event_recorder.h"

#include <cstring>
#include <string_view>

#include "calculator_code_reader.h"
#include "console_stand_in.h"
#include "panel_services.h"
#include "panel_table.h"
#include "sim_connect_calls.h"

namespace payload_recorder {
namespace {

using namespace payload_world;

state the_state;

void emit(event e) { the_state.events.push_back(e); }

// The variables behind the stand-in's calculator code reader: the three
// flags and the 51 values, by the names the module's code gives them.
double* variable_named(std::string_view name) {
    if (name == "PAYLOAD DATA LOADED") return &the_state.panel.flags[loaded_flag];
    if (name == "PAYLOAD SAVE") return &the_state.panel.flags[payload_save_flag];
    if (name == "FUEL SAVE") return &the_state.panel.flags[fuel_save_flag];
    for (int i = 0; i < value_count; ++i) {
        // "(L:" name ",unit)"
        const std::string_view text = code_text(first_value_read + i);
        // The name starts after the three characters of "(L:" and ends at the last comma. For
        // "(L:ABC,unit)" that comma is at 6, so substr(3, 3) gives "ABC"; searching from the back
        // keeps a name that has a comma in it whole.
        const std::string_view named = text.substr(3, text.rfind(',') - 3);
        if (name == named) return &the_state.panel.values[i];
    }
    return nullptr;
}

double read_variable(std::string_view name) {
    const double* variable = variable_named(name);
    // A name that matches no flag or value reads as 0.0, and write_variable drops a write to it.
    return variable ? *variable : 0.0;
}

void write_variable(std::string_view name, double value) {
    if (double* variable = variable_named(name)) *variable = value;
}

std::int32_t FSAPI execute_code(const char* text, double* fvalue, std::int32_t* ivalue,
                                const char** svalue) {
    // Logged before the null check, so a call without text also leaves an event, with which of the
    // three output pointers were passed.
    emit({op::code, code_from_text(text), fvalue != nullptr, ivalue != nullptr, svalue != nullptr});
    if (text == nullptr) return 0;
    const calculator_result result = run_calculator_code(text, {read_variable, write_variable});
    // With reads_yield_nothing set the outputs keep what the caller had in them, while the return
    // value still says the code was understood. svalue is not written in either case.
    if (result.has_value && !the_state.panel.reads_yield_nothing) {
        if (fvalue) *fvalue = result.value;
        if (ivalue) *ivalue = integer_reading(result.value);
    }
    return result.understood ? 1 : 0;
}

void record_console_text(std::string_view text) {
    emit({op::console, text == std::string_view(failure_text)});
}

// The payload gauge's callback calls no other slot: every other one traps.
PANELS table = make_panel_table({.execute_calculator_code = execute_code});

}  // namespace

int state::open_connections() const { return sim_connect_open_connections(); }

state& recorded() { return the_state; }

void reset() {
    // Replacing the whole state also empties the event log and puts the flags, values and
    // SimConnect settings back to their defaults, so a caller must set its inputs after this.
    the_state = state{};
    sim_connect_forget_connections();
    set_console_observer(record_console_text);
    ImportTable.panels.table = &table;
}

}  // namespace payload_recorder

using namespace payload_world;
using payload_recorder::recorded;

// The SimConnect stand-in's hooks (stand_ins/sim_connect): each call
// becomes one event, with whether its arguments are the ones required.
sim_connect_result sim_connect_open_result() { return recorded().sim.open_result; }

sim_connect_handle sim_connect_failed_open_handle() {
    // The handle value given out for a failed open comes from the state, so a run can choose what
    // the gauge finds there.
    return reinterpret_cast<sim_connect_handle>(recorded().sim.junk_on_failure);
}

void sim_connect_observe(const sim_connect_call& call) {
    switch (call.kind) {
    case sim_connect_call_kind::open: {
        const bool ok = !call.handle_out_null && call.client_name != nullptr &&
                        std::string_view(call.client_name) == "Open and Close" &&
                        call.window == nullptr && call.user_event == 0 &&
                        call.event_handle == nullptr && call.config_index == 0;
        recorded().events.push_back({op::open, ok});
        break;
    }
    case sim_connect_call_kind::add_to_data_definition: {
        // The unsigned compare guards the lookups below: with 51 values the ids 0 to 50 pass, and
        // for 51 or more the && chain stops before datum_name or units_name is called with an
        // index out of range.
        const bool known = call.define_id < static_cast<std::uint32_t>(value_count);
        const bool ok = known && call.datum_name != nullptr && call.units_name != nullptr &&
                        datum_name(static_cast<int>(call.define_id)) == call.datum_name &&
                        std::string_view(call.units_name) ==
                            units_name(static_cast<int>(call.define_id)) &&
                        call.datum_type == 4 && call.epsilon == 0.0f &&
                        call.datum_id == 0xFFFFFFFFu;
        recorded().events.push_back({op::add, static_cast<std::int32_t>(call.define_id),
                                 call.connection_open, ok});
        break;
    }
    case sim_connect_call_kind::set_data: {
        const bool ok = call.object_id == 0 && call.flags == 0 && call.array_count == 0 &&
                        call.unit_size == 8 && call.data != nullptr;
        double value = 0.0;
        // Copied as bytes because the data need not be aligned for a double. Null data is logged
        // as 0.0 with ok false.
        if (call.data != nullptr) std::memcpy(&value, call.data, sizeof value);
        recorded().events.push_back({op::set, static_cast<std::int32_t>(call.define_id),
                                 call.connection_open, ok, 0, bits_of(value)});
        break;
    }
    case sim_connect_call_kind::text: {
        // The size is compared before memcmp runs, so a shorter text is refused without reading
        // past its end.
        const bool ok = call.text_type == 0x102 && call.seconds == 10.0f && call.event_id == 0 &&
                        call.data_size == sizeof link_active_text && call.data != nullptr &&
                        std::memcmp(call.data, link_active_text, sizeof link_active_text) == 0;
        recorded().events.push_back({op::text, 0, call.connection_open, ok});
        break;
    }
    case sim_connect_call_kind::close:
        recorded().events.push_back({op::close, 0, call.connection_open});
        break;
    }
}


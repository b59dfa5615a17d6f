/*
 * Turns what the code under test does to SimConnect and the console into entries of one ordered
 * event log, kept in the_state, and lets the caller play the XML side of the panel variables.
 * SimConnect calls arrive through sim_connect_observe, which checks their arguments against the
 * expected ones; console text arrives through the observer that reset installs. reset has to run
 * first, since it also connects the panel table. The open result is chosen afterwards through
 * recorded(), because reset overwrites it.
 */
#include "payload_event_recorder.h"

#include <cstring>
#include <string_view>

#include "console_stand_in.h"
#include "panel_services.h"
#include "panel_stand_in.h"
#include "panel_table.h"
#include "sim_connect_calls.h"
#include "value_bits.h"
#include "variable_store.h"

namespace payload_recorder {
namespace {

using namespace payload_world;

state the_state;

void emit(event e) { the_state.events.push_back(e); }

void record_console_text(std::string_view text) {
    // The match is exact, leading newline included; other text is still logged, with a = 0.
    emit({op::console, text == std::string_view(failure_text)});
}

PANELS table = make_panel_table(payload_gauge_services(panel_stand_in_services()));

}  // namespace

int state::open_connections() const { return sim_connect_open_connections(); }

state& recorded() { return the_state; }

void reset() {
    // Assigning into the same object keeps references from recorded() valid, but references and
    // iterators into its events do not survive.
    the_state = state{};
    panel_stand_in_reset();
    sim_connect_forget_connections();
    set_console_observer(record_console_text);
    ImportTable.panels.table = &table;
}

void xml_writes_flag(int which, double value) { variable_set_by_name(flag_variable(which), value); }

void xml_writes_value(int define_id, double value) {
    variable_set_by_name(value_variable(define_id), value);
}

double flag_value(int which) { return variable_value_by_name(flag_variable(which)); }

void reads_yield_nothing(bool nothing) { panel_stand_in_withhold_every_read(nothing); }

}  // namespace payload_recorder

using namespace payload_world;
using payload_recorder::recorded;

// The SimConnect stand-in's hooks (stand_ins/sim_connect): each call
// becomes one event, with whether its arguments are the ones required.
sim_connect_result sim_connect_open_result() { return recorded().sim.open_result; }

bool sim_connect_initial_state(const char*, std::uint32_t&) { return false; }

// Later calls look this value up like a real handle: outside the range handed out it counts as
// connection 0, but 0x5C01 would name connection 1 once that exists.
sim_connect_handle sim_connect_failed_open_handle() {
    return reinterpret_cast<sim_connect_handle>(recorded().sim.junk_on_failure);
}

// Subscribe and next_dispatch calls match no case, so they leave no event.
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
        // Tested first so that the name and unit lookups see only ids 0 to 50; id 51 is logged
        // with c = 0 and no lookup.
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
        // Null data is logged with the bits of 0.0, like a real zero; c is 0 for it, which tells
        // the two apart.
        double value = 0.0;
        if (call.data != nullptr) std::memcpy(&value, call.data, sizeof value);
        recorded().events.push_back({op::set, static_cast<std::int32_t>(call.define_id),
                                 call.connection_open, ok, bits_of(value)});
        break;
    }
    case sim_connect_call_kind::text: {
        // sizeof counts the terminating NUL, so the 23 characters need a data_size of 24. The size
        // is compared before memcmp, which then stays within the length the caller gave.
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


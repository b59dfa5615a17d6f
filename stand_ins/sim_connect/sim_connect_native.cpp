/*
 * Gives the recorded SimConnect calls their native behaviour: each call observed goes to the trace
 * as text, and the result for Open is whatever a test last set.
 */
#include "sim_connect_call_text.h"
#include "sim_connect_stand_in.h"
#include "trace_channel.h"

namespace {
constinit std::int32_t open_result = 0;
}  // namespace

void sim_connect_observe(const sim_connect_call& call) {
    // Asked first, so no text is built when nobody listens.
    if (trace_wanted()) emit_trace("SimConnect: %s", describe_sim_connect_call(call).c_str());
}

sim_connect_result sim_connect_open_result() { return open_result; }

sim_connect_handle sim_connect_failed_open_handle() { return sim_connect_junk_handle; }

bool sim_connect_initial_state(const char*, std::uint32_t&) { return false; }

namespace sim_connect_stand_in {

void reset() {
    open_result = 0;
    sim_connect_forget_connections();
}

void set_open_result(std::int32_t result) { open_result = result; }

}  // namespace sim_connect_stand_in

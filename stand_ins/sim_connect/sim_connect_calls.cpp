/*
 * Plays the SimConnect client library in memory. Each exported call builds a sim_connect_call
 * through call_on, applies its effect on the connection table or the message queue, and ends in
 * report, which shows the call to the packaging's hook and returns its result. Event changes and
 * quits from the simulator's side are queued per connection until SimConnect_GetNextDispatch takes
 * them. All state is global and unlocked, and sim_connect_forget_connections clears it between
 * runs.
 */
#include "sim_connect_calls.h"

#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

constexpr sim_connect_result e_pointer = static_cast<sim_connect_result>(0x80004003u);
constexpr sim_connect_result e_fail = static_cast<sim_connect_result>(0x80004005u);
constexpr std::uintptr_t first_handle = 0x5C00;

// The handle given out is first_handle + number. Entry n tells whether
// connection n is open.
std::vector<bool> connection_open(1, false);

// Entry 0 is a placeholder that stays false, so it is left out of the count and number 0 can mean
// "no connection".
std::uint32_t connections_opened() { return static_cast<std::uint32_t>(connection_open.size() - 1); }

bool is_open(std::uint32_t number) { return number != 0 && connection_open[number]; }

// With two connections opened, 0x5C02 gives 2, while 0x5C00 and 0x5C03 give 0. A closed handle
// still gives its number, because closing keeps the entry; the result is therefore always a valid
// index into connection_open.
std::uint32_t connection_number(sim_connect_handle handle) {
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value <= first_handle || value > first_handle + connections_opened()) return 0;
    return static_cast<std::uint32_t>(value - first_handle);
}

// Takes the connection's state before the call has any effect, so a close is reported as made on
// an open connection. Value initialisation leaves result at 0, which is success unless the caller
// sets otherwise.
sim_connect_call call_on(sim_connect_call_kind kind, sim_connect_handle handle) {
    sim_connect_call call{};
    call.kind = kind;
    call.handle = handle;
    call.connection = connection_number(handle);
    call.connection_open = is_open(call.connection);
    return call;
}

struct subscription {
    std::uint32_t connection;
    std::uint32_t event_id;
    std::string name;
};
struct waiting_message {
    std::uint32_t connection;
    SIMCONNECT_RECV_EVENT message;  // a quit uses the header only
};
struct event_state {
    std::string name;
    std::uint32_t data;
};

std::vector<subscription> subscriptions;
std::deque<waiting_message> waiting;
std::vector<event_state> states;
// One buffer serves all connections: the next message handed out, on whichever connection,
// overwrites what an earlier pointer shows.
SIMCONNECT_RECV_EVENT handed_out;  // what GetNextDispatch's pointer shows

constexpr std::uint32_t message_version = 4;
constexpr std::uint32_t unused_group = 0xFFFFFFFFu;

// The latest change sent for the event wins, then the packaging's hook, then the built-in
// defaults. Neither of the last two is stored, so the hook is asked again at each subscription
// until a change arrives.
std::uint32_t state_of(const std::string& name) {
    for (const event_state& state : states)
        if (state.name == name) return state.data;
    std::uint32_t data = 0;
    if (sim_connect_initial_state(name.c_str(), data)) return data;
    if (name == "Pause") return 0;
    return 1;  // Sound on, Sim running, View the 2D cockpit
}

void queue_event(const subscription& to, std::uint32_t data) {
    waiting_message m{};
    m.connection = to.connection;
    m.message.header = {sizeof(SIMCONNECT_RECV_EVENT), message_version, SIMCONNECT_RECV_ID_EVENT};
    m.message.group_id = unused_group;
    m.message.event_id = to.event_id;
    m.message.data = data;
    waiting.push_back(m);
}

// The hook sees the call after its effect and with its final result. The call holds the client's
// own pointers, so an observer that needs the data later has to copy it.
sim_connect_result report(const sim_connect_call& call) {
    sim_connect_observe(call);
    return call.result;
}

}  // namespace

// Numbering restarts as well, so a handle kept from before, such as 0x5C01, names the new
// connection 1 once one is opened.
void sim_connect_forget_connections() {
    connection_open.assign(1, false);
    subscriptions.clear();
    waiting.clear();
    states.clear();
}

void sim_connect_system_event(const char* name, std::uint32_t data) {
    bool known = false;
    // The state is stored even when nobody subscribes, so that a later subscription starts from
    // it.
    for (event_state& state : states)
        if (state.name == name) state.data = data, known = true;
    if (!known) states.push_back({name, data});
    // Closing a connection does not remove its subscriptions; the is_open test keeps them from
    // receiving messages. Two subscriptions to the same name get one message each, with their own
    // event ids.
    for (const subscription& s : subscriptions)
        if (s.name == name && is_open(s.connection)) queue_event(s, data);
}

// Only queues the message: the connections remain open until the client closes them.
void sim_connect_quit() {
    for (std::uint32_t c = 1; c <= connections_opened(); ++c) {
        if (!is_open(c)) continue;
        waiting_message m{};
        m.connection = c;
        // The size covers the header alone, and GetNextDispatch passes it on, so the client is
        // told that no event fields follow.
        m.message.header = {sizeof(SIMCONNECT_RECV), message_version, SIMCONNECT_RECV_ID_QUIT};
        waiting.push_back(m);
    }
}

int sim_connect_open_connections() {
    int open = 0;
    for (bool is : connection_open) open += is;
    return open;
}

extern "C" {

sim_connect_result FSAPI SimConnect_Open(sim_connect_handle* handle_out, const char* client_name,
                                         void* window, std::uint32_t user_event,
                                         void* event_handle, std::uint32_t config_index) {
    sim_connect_call call = call_on(sim_connect_call_kind::open, nullptr);
    call.handle_out_null = handle_out == nullptr;
    call.client_name = client_name;
    call.window = window;
    call.user_event = user_event;
    call.event_handle = event_handle;
    call.config_index = config_index;
    // Answered before sim_connect_open_result is asked, since there is nowhere to put a handle.
    if (handle_out == nullptr) {
        call.result = e_pointer;
        return report(call);
    }
    call.result = sim_connect_open_result();
    // Only negative results fail, as is usual for an HRESULT; a result of 1 still opens a
    // connection. A failure adds no entry, so a failed open followed by a good one yields
    // connection 1.
    if (call.result < 0) {
        *handle_out = sim_connect_failed_open_handle();
        return report(call);
    }
    // The entry must be added first: the new connection's number is the count after the push.
    connection_open.push_back(true);
    call.opened = connections_opened();
    *handle_out = reinterpret_cast<sim_connect_handle>(first_handle + call.opened);
    return report(call);
}

sim_connect_result FSAPI SimConnect_AddToDataDefinition(sim_connect_handle handle,
                                                        std::uint32_t define_id,
                                                        const char* datum_name,
                                                        const char* units_name,
                                                        std::uint32_t datum_type, float epsilon,
                                                        std::uint32_t datum_id) {
    // The definition is reported but not kept. The result stays 0 whatever the handle; observers
    // learn of a closed or unknown one from connection_open.
    sim_connect_call call = call_on(sim_connect_call_kind::add_to_data_definition, handle);
    call.define_id = define_id;
    call.datum_name = datum_name;
    call.units_name = units_name;
    call.datum_type = datum_type;
    call.epsilon = epsilon;
    call.datum_id = datum_id;
    return report(call);
}

sim_connect_result FSAPI SimConnect_SetDataOnSimObject(sim_connect_handle handle,
                                                       std::uint32_t define_id,
                                                       std::uint32_t object_id, std::uint32_t flags,
                                                       std::uint32_t array_count,
                                                       std::uint32_t unit_size, void* data) {
    sim_connect_call call = call_on(sim_connect_call_kind::set_data, handle);
    call.define_id = define_id;
    call.object_id = object_id;
    call.flags = flags;
    call.array_count = array_count;
    call.unit_size = unit_size;
    call.data_size = unit_size;
    call.data = data;
    return report(call);
}

sim_connect_result FSAPI SimConnect_Text(sim_connect_handle handle, std::uint32_t text_type,
                                         float seconds, std::uint32_t event_id,
                                         std::uint32_t data_size, void* data) {
    sim_connect_call call = call_on(sim_connect_call_kind::text, handle);
    call.text_type = text_type;
    call.seconds = seconds;
    call.event_id = event_id;
    call.data_size = data_size;
    call.data = data;
    return report(call);
}

sim_connect_result FSAPI SimConnect_Close(sim_connect_handle handle) {
    sim_connect_call call = call_on(sim_connect_call_kind::close, handle);
    // Closing twice, or closing an unknown handle, changes nothing and returns e_fail.
    if (call.connection_open) {
        connection_open[call.connection] = false;
    } else {
        call.result = e_fail;
    }
    return report(call);
}

sim_connect_result FSAPI SimConnect_SubscribeToSystemEvent(sim_connect_handle handle,
                                                           std::uint32_t event_id,
                                                           const char* system_event_name) {
    sim_connect_call call = call_on(sim_connect_call_kind::subscribe, handle);
    call.event_id = event_id;
    call.system_event_name = system_event_name;
    if (!call.connection_open || system_event_name == nullptr) {
        call.result = e_fail;
        return report(call);
    }
    subscriptions.push_back({call.connection, event_id, system_event_name});
    // The current state is queued at once, so the client's first message for this subscription
    // needs no change in the simulator. The name was copied into the subscription, so the caller's
    // string may go away.
    queue_event(subscriptions.back(), state_of(system_event_name));
    return report(call);
}

sim_connect_result FSAPI SimConnect_GetNextDispatch(sim_connect_handle handle,
                                                    SIMCONNECT_RECV** data_out,
                                                    std::uint32_t* size_out) {
    sim_connect_call call = call_on(sim_connect_call_kind::next_dispatch, handle);
    // Failure is the starting point: it also covers an empty queue, and in each failing case the
    // two outputs are left untouched.
    call.result = e_fail;
    if (call.connection_open && data_out && size_out) {
        // Takes the oldest message of this connection and skips those of others, which keep their
        // order.
        for (auto m = waiting.begin(); m != waiting.end(); ++m) {
            if (m->connection != call.connection) continue;
            // Copied out before the erase, which destroys the queued message and invalidates m;
            // the loop therefore has to end right after.
            handed_out = m->message;
            waiting.erase(m);
            *data_out = &handed_out.header;
            *size_out = handed_out.header.size;
            call.message = &handed_out.header;
            call.result = 0;
            break;
        }
    }
    return report(call);
}

}  // extern "C"

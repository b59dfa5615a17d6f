// A stand-in for SimConnect.dll: the five client calls the payload gauge
// makes (declared in payload_gauge/sim_connect_api.h), with connections
// numbered from 1 in the order they are opened, so that a call can tell
// whether the handle it was given is open, closed, or was never handed out.
// Each call is handed, with all of its arguments, to the packaging, which
// supplies the hooks below: the DLL traces it as text, the native library
// keeps the text for tests, the payload recorder (stand_ins/payload_surroundings) turns it into model events, the
// benchmarks drop it.
#pragma once

#include <cstdint>

#include "sim_connect_api.h"

enum class sim_connect_call_kind : std::uint8_t {
    open, add_to_data_definition, set_data, text, close, subscribe, next_dispatch };

// One call as it was made. Fields a call does not have stay zero.
struct sim_connect_call {
    sim_connect_call_kind kind;
    sim_connect_result result;
    // The handle given, the connection it names (0: null or never handed
    // out) and whether that connection was open when the call came.
    sim_connect_handle handle;
    std::uint32_t connection;
    bool connection_open;
    // Open
    bool handle_out_null;
    const char* client_name;
    void* window;
    std::uint32_t user_event;
    void* event_handle;
    std::uint32_t config_index;
    std::uint32_t opened;  // the connection it opened, 0 for none
    // AddToDataDefinition, SetDataOnSimObject
    std::uint32_t define_id;
    const char* datum_name;
    const char* units_name;
    std::uint32_t datum_type;
    float epsilon;
    std::uint32_t datum_id;
    std::uint32_t object_id;
    std::uint32_t flags;
    std::uint32_t array_count;
    std::uint32_t unit_size;
    // Text (data and data_size also for SetDataOnSimObject, with unit_size)
    std::uint32_t text_type;
    float seconds;
    std::uint32_t event_id;
    std::uint32_t data_size;
    const void* data;
    // SubscribeToSystemEvent (event_id too); GetNextDispatch: the message
    // handed out (null: none waiting)
    const char* system_event_name;
    const SIMCONNECT_RECV* message;
};

// The simulator's side of the system events: its state of a named event
// changes, and every subscription to it on an open connection gets a
// message. A subscription gets the state at once, as the client
// documentation says; before any change, the state of a simulator running
// in a cockpit view with sound on (Sound 1, Pause 0, Sim 1, View 1) or
// what sim_connect_initial_state gives.
void sim_connect_system_event(const char* name, std::uint32_t data);
// The simulator closes: every open connection gets SIMCONNECT_RECV_ID_QUIT.
void sim_connect_quit();
// Hook of the packaging: a state given before the simulator starts, or false.
bool sim_connect_initial_state(const char* name, std::uint32_t& data);

// Hooks of the packaging.
void sim_connect_observe(const sim_connect_call& call);  // after each call
sim_connect_result sim_connect_open_result();           // what the next Open returns
sim_connect_handle sim_connect_failed_open_handle();    // what a failed Open leaves in *handle_out

// Forgets every connection, subscription, message and event state; the
// next Open hands out connection 1 again.
void sim_connect_forget_connections();

// How many connections are open now.
int sim_connect_open_connections();

// What a failed Open leaves by default: not null, so that a caller who keeps
// it shows up as "unknown" in later calls.
inline const sim_connect_handle sim_connect_junk_handle =
    reinterpret_cast<sim_connect_handle>(std::uintptr_t{0xBAADF00D});

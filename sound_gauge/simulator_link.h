// chimebox's own SimConnect link, to follow the simulator's sound switch,
// pause, running state and view. Bound at run time (sim_connect_loading.h):
// with no SimConnect, or a refused link, the module plays as it would
// without one, and the reason goes to the player's log.
#pragma once

#include <cstdint>

#include "sim_connect_api.h"

// The simulator's state as the link last told it. Until it tells, the
// state of a simulator without a link: sound on, running, not paused, a
// cockpit view.
struct simulator_state {
    bool sound_on;
    bool paused;
    bool stopped;  // loading, in the menus or a dialog
    bool outside_view;
};

inline constexpr char sim_connect_client_name[] = "chimebox";

// Our own ids for the four system events, in the order they are subscribed.
enum : std::uint32_t {
    sim_event_sound = 1,
    sim_event_pause = 2,
    sim_event_sim = 3,
    sim_event_view = 4,
};

// View bits: the 2D cockpit and the virtual cockpit are inside views.
inline constexpr std::uint32_t view_2d_cockpit = 1, view_virtual_cockpit = 2;
// At most so many messages are read at one update; the rest wait.
inline constexpr int messages_per_update = 32;

extern simulator_state simulator;

// At initialise: the link may be tried once more at the next update.
void allow_simulator_link();
// At every update: opens the link at the first update after an initialise
// (the panel is up then), then reads every waiting message without waiting.
void follow_simulator_link();
// At kill: closes the link and frees the library; the state is as without one.
void close_simulator_link();
bool simulator_link_open();

// What the payload gauge must do, step by step from its rules: the flag
// protocol at initialise, update and kill, the SimConnect link and the two
// transfers. It predicts every event the module causes and the flags after.
//
// Two points beyond the letter of the rules, as the module is built:
// - a read that yields no value sends 0.0 for that value, never the value
//   read before it;
// - an open while a link is still open (the loaded flag was cleared behind
//   the module's back) closes that link first, so that none is leaked.
#pragma once

#include <vector>

#include "../world/payload_world.h"

namespace model {

struct payload_module {
    bool link_open = false;

    payload_world::panel_state panel;    // the panel variables as they must be
    payload_world::sim_connect_state sim;  // how the next open is answered
    std::vector<payload_world::event> events;

    void callback(std::int32_t service_id);

private:
    void emit(payload_world::event e) { events.push_back(e); }
    std::int32_t read_flag(int code, int flag);
    void write_flag(int code, int flag, double value);
    void open_link();
    void close_link();
    void send(int first_id, int count);
};

}  // namespace model

// What the simulator and the user saw of the payload gauge, condensed from
// the events of stand_ins/payload_surroundings: the connections opened and
// closed, the lines shown or written, and the transfers that reached
// SimConnect. Anything no host may see (a call on a handle that is not
// open, a second link beside an open one, a value never defined on its
// link or not the one the panel holds, wrong arguments) is a fault, named.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "payload_event_recorder.h"

struct host_view {
    int opens = 0;          // SimConnect_Open calls
    int links = 0;          // "SimConnect link active." shown on an open link
    int failure_lines = 0;  // "Failed to connect to Flight Simulator" written
    int closes = 0;         // open links closed
    int open_at_end = 0;    // connections still open
    // In the order they reached SimConnect: "stations" (all 40 once each)
    // or "tanks" (all 11), anything else by its ids.
    std::vector<std::string> transfers;
    bool operator==(const host_view&) const = default;
};

std::ostream& operator<<(std::ostream& out, const host_view& seen);

struct host_record {
    host_view seen;
    std::vector<std::string> faults;
};

// `values`: what the panel held in each station and tank variable, by
// definition id, while the events happened.
host_record what_the_host_saw(const payload_recorder::state& recorded,
                              const std::array<double, payload_world::value_count>& values);

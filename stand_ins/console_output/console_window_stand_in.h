// The console services of console_window.h for native tests: the console's
// process list, what standard output and input are, and input events, each
// due at a time of a clock that only the waits move, so that a test sets the
// pace and no wait takes real time.
#pragma once

#include "console_window.h"

#include <cstdint>
#include <vector>

struct console_window_stand_in {
    struct timed_event {
        std::uint32_t at;  // milliseconds of the clock
        console_event event;
    };

    std::vector<std::uint32_t> processes;  // attached to the console; empty: none
    bool output_is_console = true;
    bool input_is_console = true;
    std::vector<timed_event> events;  // in the order of their times
    std::uint32_t now = 0;
    unsigned discards = 0;   // calls of platform_discard_console_input
    std::size_t taken = 0;   // events read or dropped
};

// The one the calls of console_window.h use.
console_window_stand_in& the_console();

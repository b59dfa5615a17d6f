/*
 * Answers the console calls from one shared object that a test fills in and inspects. Waiting
 * moves its clock up to an event but leaves that event in place; taking or discarding then moves
 * the index past it. The object lives as long as the program, so its state carries over from one
 * test to the next unless reset.
 */
#include "console_window_stand_in.h"

#include <algorithm>

namespace {

// Only the next event is looked at, which is why events must be in order of time.
bool due(const console_window_stand_in& console) {
    return console.taken < console.events.size() && console.events[console.taken].at <= console.now;
}

}  // namespace

console_window_stand_in& the_console() {
    static console_window_stand_in console;
    return console;
}

std::uint32_t platform_console_processes() { return static_cast<std::uint32_t>(the_console().processes.size()); }

bool platform_output_is_console() { return the_console().output_is_console; }

bool platform_input_is_console() { return the_console().input_is_console; }

// Events later than the current time stay queued.
void platform_discard_console_input() {
    console_window_stand_in& console = the_console();
    ++console.discards;
    while (due(console)) ++console.taken;
}

// The clock moves to the next event when it is due within the wait, else by
// the whole wait.
console_input_wait platform_wait_console_input(std::uint32_t milliseconds) {
    console_window_stand_in& console = the_console();
    if (!console.input_is_console) return console_input_wait::failed;
    const std::uint32_t end = console.now + milliseconds;
    // With the clock at 100 and a wait of 50, an event at 130 stops the clock at 130; one at 200
    // lets it run to 150 and time out.
    if (console.taken < console.events.size() && console.events[console.taken].at <= end) {
        // An event already overdue must not turn the clock back.
        console.now = std::max(console.now, console.events[console.taken].at);
        return console_input_wait::input;
    }
    console.now = end;
    return console_input_wait::timed_out;
}

console_event platform_take_console_event() {
    console_window_stand_in& console = the_console();
    if (!console.input_is_console) return console_event::failed;
    if (!due(console)) return console_event::none;
    return console.events[console.taken++].event;
}

std::uint32_t platform_milliseconds() { return the_console().now; }

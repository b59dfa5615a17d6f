/*
 * Decides whether the program has a console window to itself, words the closing line for each
 * outcome and holds the window open. Text goes out through a write function the caller passes in,
 * and the console and the clock are reached through the platform_ functions. hold_window relies on
 * wait_for_key for its time limit, while result_line and effect_of_failure only turn their
 * arguments into a text or a verdict.
 */
#include "closing_window.h"

#include "console_window.h"
#include "texture_floor.h"

#include <charconv>

namespace {

std::string number(std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

}  // namespace

bool console_window_of_own() {
    // A command prompt that shares the console makes the count at least 2.
    return platform_console_processes() == 1 && platform_output_is_console();
}

std::string result_line(const file_result& result, std::string_view name) {
    const std::string entry(texture_entry);
    const std::string now = " and is now " + number(result.floor) + ".\r\n";
    if (!result.raised) return entry + " is " + number(result.value) + " already; nothing was changed.\r\n";
    switch (result.reading) {
        case entry_reading::no_file:
            return std::string(name) + " was missing and now sets " + entry + " to " + number(result.floor) +
                   ".\r\n";
        case entry_reading::missing: return entry + " was missing" + now;
        case entry_reading::empty: return entry + " was empty" + now;
        case entry_reading::no_number: return entry + " was no number" + now;
        case entry_reading::number: break;
    }
    // An entry of 1024 raised to a floor of 4096 reads "was 1024 and is now 4096."
    return entry + " was " + number(result.value) + now;
}

// The file layer marks the failures that may leave the user's file other
// than it was (file_replace.h); its own other refusals leave it as it was.
failure_effect effect_of_failure(failure_kind kind, failure_detail detail, bool writing) {
    // These two details settle the answer whatever the kind or the writing flag says.
    if (detail == failure_detail::former_text_elsewhere) return failure_effect::moved_aside;
    if (detail == failure_detail::written_in_part) return failure_effect::unknown;
    const bool own_refusal = kind != failure_kind::out_of_memory && kind != failure_kind::runtime;
    // Running out of memory while writing gives unknown; the same failure before writing gives
    // untouched.
    return writing && !own_refusal ? failure_effect::unknown : failure_effect::untouched;
}

void write_failure_line(failure_effect effect, std::string_view name, bool (*write)(std::string_view text)) {
    switch (effect) {
        case failure_effect::untouched:
            write(name);
            write(" was left as it was.\r\n");
            return;
        case failure_effect::unknown:
            write("It is not known whether ");
            write(name);
            write(" was changed; run the program once more to see.\r\n");
            return;
        case failure_effect::moved_aside:
            write(name);
            write(" could not be replaced cleanly; the lines above say where its former text is.\r\n");
            return;
    }
}

void hold_window(bool (*write)(std::string_view text)) {
    // Must come before the notice, or a key typed during the run would close the window at once.
    platform_discard_console_input();
    write(closing_notice);
    wait_for_key(closing_wait_milliseconds);
}

void wait_for_key(std::uint32_t milliseconds) {
    const std::uint32_t start = platform_milliseconds();
    for (;;) {
        // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms. The
        // check below keeps the remaining time from going under zero.
        const std::uint32_t waited = platform_milliseconds() - start;
        if (waited >= milliseconds) return;
        if (platform_wait_console_input(milliseconds - waited) != console_input_wait::input) return;
        // Empties the queue before waiting again; a failed read ends the wait just as a key does.
        for (console_event event; (event = platform_take_console_event()) != console_event::none;) {
            if (event != console_event::other) return;
        }
    }
}

std::string_view file_name_of(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// What a window of the program's own shows at the end. Explorer gives a
// program it starts a console of its own, which closes with the program:
// there the run adds one plain line per file of what happened, then keeps
// the window open for a minute or until a key is pressed. Anywhere else (a
// command prompt, a batch file, output into a file or a pipe) the output
// stays the specified one, byte for byte.
#pragma once

#include "failure_effect.h"
#include "tool_failure.h"

#include <cstdint>
#include <string>
#include <string_view>

// The console belongs to the program alone and standard output is that
// console.
bool console_window_of_own();

// The entry as the file had it before the run.
enum class entry_reading : unsigned char { no_file, missing, empty, no_number, number };

struct file_result {
    entry_reading reading = entry_reading::number;
    std::int32_t value = 0;  // the value read, for entry_reading::number
    std::int32_t floor = 0;
    bool raised = false;     // the floor was written
};

// What the pilot can do about a failure, told by what the failure was.
enum class failure_advice : unsigned char {
    read_only,
    no_folder,
    utf16_text,
    held,
    disk_full,
    access_denied,
    leftovers,
    other,
};

failure_advice advice_for(failure_kind kind, failure_cause cause);

// The closing lines, each ended by CR LF; name is the file's own name.
std::string result_line(const file_result& result, std::string_view name);
// What the failure left of the file; file_was_there tells a file left as it
// was from none having been there. Then the line of what to do. Written in
// parts, so that they need no memory when memory has run out.
void write_failure_line(failure_effect effect, bool file_was_there, std::string_view name,
                        bool (*write)(std::string_view text));
void write_advice_line(failure_advice advice, std::string_view name, bool (*write)(std::string_view text));

inline constexpr std::string_view closing_notice = "This window closes in a minute, or at any key.\r\n";
inline constexpr std::uint32_t closing_wait_milliseconds = 60000;

// Drops the keys pressed so far, writes the notice and waits: a key pressed
// once the notice shows ends the wait.
void hold_window(bool (*write)(std::string_view text));

// Waits for a key to go down, at most the milliseconds given; any other
// input does not count.
void wait_for_key(std::uint32_t milliseconds);

// The name of the file at path: what follows its last separator.
std::string_view file_name_of(std::string_view path);

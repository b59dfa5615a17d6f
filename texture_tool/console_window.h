// The console services of the window a double-click gives the program. The
// Windows build takes them from kernel32 (console_window_win32.cpp); native
// tests link the stand-in in stand_ins/console_output.
#pragma once

#include <cstdint>

// How many processes share the program's console, the program included;
// 0 when it has none.
std::uint32_t platform_console_processes();

// Standard output is the console itself, not a file or a pipe.
bool platform_output_is_console();

// Standard input is the console's input, not a file, a pipe or nothing.
bool platform_input_is_console();

// Drops the input the console holds now.
void platform_discard_console_input();

enum class console_input_wait : unsigned char { input, timed_out, failed };

// Waits until the console has input, at most the milliseconds given.
console_input_wait platform_wait_console_input(std::uint32_t milliseconds);

enum class console_event : unsigned char {
    key_down,  // a key was pressed
    other,     // a key let go, the mouse, the focus, a resize
    none,      // nothing is pending
    failed,    // the input cannot be read
};

// Takes the oldest pending input event, without waiting.
console_event platform_take_console_event();

// A millisecond clock; it wraps, so only differences count.
std::uint32_t platform_milliseconds();

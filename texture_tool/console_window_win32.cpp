#include "console_window.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// A list with room for one: a console shared with others gives their number
// and stores nothing, the tool's own gives one, a missing one 0.
std::uint32_t platform_console_processes() {
    DWORD list[1];
    return GetConsoleProcessList(list, 1);
}

bool platform_output_is_console() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool platform_input_is_console() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void platform_discard_console_input() { FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE)); }

console_input_wait platform_wait_console_input(std::uint32_t milliseconds) {
    switch (WaitForSingleObject(GetStdHandle(STD_INPUT_HANDLE), milliseconds)) {
        case WAIT_OBJECT_0: return console_input_wait::input;
        case WAIT_TIMEOUT: return console_input_wait::timed_out;
        default: return console_input_wait::failed;
    }
}

// ReadConsoleInput waits when nothing is pending, so the count is asked first.
console_event platform_take_console_event() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD pending = 0;
    if (!GetNumberOfConsoleInputEvents(input, &pending)) return console_event::failed;
    if (pending == 0) return console_event::none;
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!ReadConsoleInputW(input, &record, 1, &read) || read != 1) return console_event::failed;
    return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown ? console_event::key_down
                                                                           : console_event::other;
}

std::uint32_t platform_milliseconds() { return GetTickCount(); }

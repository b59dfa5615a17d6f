#include "console_output.h"

#include <windows.h>

// Straight to the process's standard output handle: the bytes go out as
// given (no text-mode newline translation) and nothing is left buffered.
// A process without standard output (the simulator itself) loses them.
void write_console_text(const char* text, std::size_t length) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(output, text, static_cast<DWORD>(length), &written, nullptr);
}

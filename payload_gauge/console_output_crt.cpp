/*
 * Writes through C stdio, then flushes so nothing waits in its buffer.
 */
#include "console_output.h"

#include <cstdio>

void write_console_text(const char* text, std::size_t length) {
    std::fwrite(text, 1, length, stdout);
    std::fflush(stdout);
}

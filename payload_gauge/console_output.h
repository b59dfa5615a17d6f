// The process's standard output, as the module reports a failed connection.
// The bytes go out unchanged and are flushed at once.
#pragma once

#include <cstddef>

void write_console_text(const char* text, std::size_t length);

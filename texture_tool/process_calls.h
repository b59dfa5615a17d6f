// The process services the console program uses. The Windows build takes
// them from kernel32 (process_calls_win32.cpp); native tests link the
// stand-in in stand_ins/process_calls.
#pragma once

#include <string>
#include <string_view>

// The environment block in the single-byte character set: entries of the
// form name "=" value, each ended by a NUL.
std::string platform_environment_block();

// Writes all bytes to standard output; false when they could not be written.
bool platform_write_output(std::string_view bytes);

// The process services the console program uses. The Windows build takes
// them from kernel32 (process_calls_win32.cpp); native tests link the
// stand-in in stand_ins/process_calls.
#pragma once

#include <string>
#include <string_view>

// The environment block as text (wide_text.h): entries of the form
// name "=" value, each ended by a NUL.
std::string platform_environment_block();

// Writes the text to standard output; false when it could not all be
// written. Allocates nothing for ASCII text.
bool platform_write_output(std::string_view text);

// Writes a line of what the run found beside the file to standard error,
// out of the way of what reads standard output; false when it could not.
bool platform_write_notice(std::string_view text);

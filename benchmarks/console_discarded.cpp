// The payload gauge's standard output, dropped: no benchmark case fails to
// connect, and none should pay for writing.
#include <cstddef>

#include "console_output.h"

void write_console_text(const char*, std::size_t) {}

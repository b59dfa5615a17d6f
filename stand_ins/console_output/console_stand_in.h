// A native stand-in for the module's standard output (console_output.h):
// each write is handed, as written, to the observer, if one is set, and
// reported through the trace channel as `stdout: "<text>"`, in the form the
// bench shows the module's real output; with neither, it is dropped at no
// cost.
#pragma once

#include <string_view>

#include "console_output.h"

using console_observer = void (*)(std::string_view text);
void set_console_observer(console_observer observer);  // null: none

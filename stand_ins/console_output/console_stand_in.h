// A native stand-in for the module's standard output (console_output.h):
// each write is handed, as written, to the observer, if one is set, and is
// otherwise dropped at no cost.
#pragma once

#include <string_view>

#include "console_output.h"

using console_observer = void (*)(std::string_view text);
void set_console_observer(console_observer observer);  // null: writes are dropped

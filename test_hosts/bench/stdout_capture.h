// Catches what a module writes to standard output while the bench calls
// into it, so that the trace shows it at its place among the calls.
#pragma once

#include <string>

void stdout_capture_begin();
// What was written since begin or the last take; "\r\n" reads "\n".
std::string stdout_capture_take();
// Puts standard output back; what was not taken is dropped.
void stdout_capture_end();

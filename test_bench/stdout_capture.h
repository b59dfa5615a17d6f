// Catches what a module writes to standard output during one call into it,
// so that the bench can show it in the trace at its place.
#pragma once

#include <string>

void stdout_capture_begin();
// Everything written since begin; "\r\n" reads "\n".
std::string stdout_capture_end();
// Puts standard output back if a capture is open (after a crash).
void stdout_capture_abandon();

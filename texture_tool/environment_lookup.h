// Finding a variable in an environment block.
#pragma once

#include <string_view>

// Scans the entries (each ended by a NUL, the block by an empty entry or its
// end) in their own order; each splits at its first "=". The first whose
// name is same_text to `name` gives its value; none gives the empty text.
std::string_view find_environment_value(std::string_view block, std::string_view name);

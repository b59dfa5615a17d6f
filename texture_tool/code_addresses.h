// Where the program stands: the return addresses of the calling frames.
// The Windows build walks its own stack; native builds use a stand-in.
#pragma once

#include <cstddef>
#include <cstdint>

// Fills out with up to capacity return addresses, from the frame above the
// caller of this function on, and returns how many it wrote. Only addresses
// in the program's own code are kept.
std::size_t capture_code_addresses(std::uintptr_t* out, std::size_t capacity);

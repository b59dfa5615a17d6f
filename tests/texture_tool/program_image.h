// Where the code of an executable lies, read from its file: a failure
// report's addresses must lead into it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The address ranges of the executable's code sections, relative to its base.
std::vector<std::pair<std::uint32_t, std::uint32_t>> code_sections(const std::string& program);

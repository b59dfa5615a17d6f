// The texts the program is built around: what it prints before the path,
// where the path comes from, and the one entry it reads and sets.
#pragma once

#include <string_view>

inline constexpr std::string_view console_prefix = "File: ";
inline constexpr std::string_view environment_name = "APPDATA";
inline constexpr std::string_view config_path_tail = "\\Microsoft\\FSX\\fsx.CFG";
inline constexpr std::string_view graphics_section = "GRAPHICS";
inline constexpr std::string_view texture_entry = "TEXTURE_MAX_LOAD";

// The texture floor program: makes sure fsx.CFG sets TEXTURE_MAX_LOAD in
// GRAPHICS to at least a floor, printing the file's path first.
#pragma once

#include "ini_document.h"

#include <cstdint>
#include <span>
#include <string_view>

inline constexpr std::string_view console_prefix = "File: ";
inline constexpr std::string_view environment_name = "APPDATA";
inline constexpr std::string_view config_path_tail = "\\Microsoft\\FSX\\fsx.CFG";
inline constexpr std::string_view graphics_section = "GRAPHICS";
inline constexpr std::string_view texture_entry = "TEXTURE_MAX_LOAD";

inline constexpr int exit_completed = 0;
inline constexpr int exit_failed = 217;

// The program's state, which lives until the process ends.
extern std::int32_t MIN;   // the floor
extern ini_document CFG;   // the configuration file
extern std::int32_t WERT;  // the value read from it

// The whole run; returns the exit status. Any failure is reported on
// standard output. Without arguments the file is the one under APPDATA;
// each argument (NUL-ended UTF-16, as Windows hands them over, e.g. the
// files dropped on the program in Explorer) names a file to raise instead,
// in order, each with its own file line; the first failure ends the run.
// In a console window of the program's own, each file's lines end with a
// line of what happened, and the window waits for a key (closing_window.h).
int run_texture_floor(std::int32_t floor, std::span<const char16_t* const> arguments = {});

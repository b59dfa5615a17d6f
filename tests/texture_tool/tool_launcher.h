// Starts a console program the way a test needs it: with an environment of
// the test's own (Wine would otherwise set APPDATA itself), its standard
// output captured byte for byte through a pipe, and its exit status.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct launch_options {
    std::vector<std::string> environment;  // "NAME=value" entries, in this order
    std::string current_folder;            // empty: the launcher's own
    std::string arguments;                 // after the program's name
    bool broken_output = false;            // standard output nobody reads
};

struct tool_run {
    unsigned long exit_status = 0;
    std::string output;
    std::uintptr_t image_base = 0;  // where the program's image was loaded
};

tool_run run_tool(const std::string& program, const launch_options& options);

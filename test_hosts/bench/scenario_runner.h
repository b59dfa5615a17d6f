// Runs a scenario against the stand-in panel system and a loaded module,
// printing each command and the trace lines it caused.
#pragma once

#include <string>

#include "scenario_text.h"

struct scenario_setting {
    std::string scenario_folder;  // relative paths in the scenario start here
    text_definitions definitions;  // %NAME% in paths
};

// 0 when every command ran and every expectation held; 1 otherwise, after a
// message naming the scenario line.
int run_scenario(const std::string& text, const scenario_setting& setting,
                 const std::string& scenario_name);

// One line from a stand-in library (through bench_trace) or the panel table.
void bench_record(const char* line);
// Stops recording; prints what was recorded but not yet shown.
void bench_close_trace();

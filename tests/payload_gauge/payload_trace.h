// A fresh load of the payload module against the project's stand-ins: the
// services of stand_ins/panel that the gauge calls in ImportTable (every
// other slot traps), showing what each result
// pointer held before a call, the SimConnect stand-in and the standard
// output stand-in, every call collected from the one trace channel in the
// order it happens:
//   panel: execute_calculator_code("<code>", null, ivalue holding 0, null) -> 1, ivalue 1
//   panel: element_list_<service>(first element[, <argument>])
//   SimConnect: SimConnect_<call>(...)
//   stdout: "<text>"
// The module's variables are the stand-in's (variable_store.h).
#pragma once

#include <string>
#include <vector>

struct payload_trace {
    std::vector<std::string> lines;
    std::string console;  // all standard output, as written
};

// Resets the stand-ins and the module's link, and starts a new trace.
payload_trace& start_payload_trace();

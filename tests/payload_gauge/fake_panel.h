// A panel system for unit tests of the payload gauge: named variables
// reached through the stand-in's calculator code reader, every service call written
// into one log together with the SimConnect stand-in's calls and the
// module's standard output, in the order they happen.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "panel_api.h"

struct fake_panel {
    std::map<std::string, double> variables;  // by name, without the unit
    std::set<std::string> silent_reads;       // reads of these yield no result
    std::vector<std::string> log;
    std::string console;                      // all standard output, as written
    PANELS table{};
};

// Installs a fresh panel into ImportTable and resets the SimConnect stand-in.
fake_panel& install_fake_panel();

// The current panel (the last one installed).
fake_panel& current_panel();

// Log lines of the panel and SimConnect, formats as they are written:
//   calc "<code>" int(in <v>) -> <result>      integer read
//   calc "<code>" float(in <v>) -> <result>    float read
//   calc "<code>"                              no result requested
//   calc "<code>" <pointers>                   any other mix of result pointers
//   element_list_<name>(<element>[, <argument>])
//   stdout "<text>"
//   SimConnect_...                              from the stand-in

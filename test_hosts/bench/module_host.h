// A loaded gauge module as a host sees it: finding its records, handing it
// a panel table, and naming its pointers in traces. The bench and the
// full-life host share it; loading and unloading are guarded as every call
// into the module is (module_calls.h).
#pragma once

#include <cstddef>
#include <string>

#include "panel_api.h"

// Loads the .gau, finds ImportTable and Linkage, writes the stand-in panel
// table. An empty text on success, else why not (the module is then not
// loaded).
std::string module_load(const std::string& path);
void module_unload();
bool module_is_loaded();
const std::string& module_file_name();
LINKAGE& module_linkage();
// The first gauge of the gauge table; null when the table is empty.
GAUGEHDR* module_gauge();
// Writes another table into every ImportTable entry that asks for one,
// before the module makes any call.
void module_hand_panel_table(const PANELS& table);

// "header", "first element", or "unknown pointer": no addresses in traces.
void name_module_pointer(const void* pointer, char* out, std::size_t size);

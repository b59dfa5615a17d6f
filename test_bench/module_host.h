// The bench's side of a loaded gauge module: finding its records, handing
// it the panel table, and naming its pointers in traces.
#pragma once

#include <string>

#include "panel_api.h"

// Loads the .gau, finds ImportTable and Linkage, writes the panel table.
// An empty text on success, else why not (the module is then not loaded).
std::string module_load(const std::string& path);
void module_unload();
bool module_is_loaded();
const std::string& module_file_name();
LINKAGE& module_linkage();
// The first gauge of the gauge table; null when the table is empty.
GAUGEHDR* module_gauge();

// "header", "first element", or "unknown pointer": no addresses in traces.
void name_module_pointer(const void* pointer, char* out, std::size_t size);

/*
 * Holds the one loaded module and the two records found in it, which the other functions read.
 * Loading must succeed before the panel table can be handed over or the linkage used, and
 * unloading clears the pointers again.
 */
#include "module_host.h"

#include <windows.h>

#include <cstdio>

#include "module_calls.h"
#include "panel_stand_in.h"

namespace {

HMODULE library = nullptr;
IMPORT_TABLE* import_table = nullptr;
LINKAGE* linkage = nullptr;
std::string file_name;

std::string base_name(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string module_load(const std::string& path) {
    if (library) return "a module is loaded already";
    HMODULE loaded = load_module(path.c_str());
    if (!loaded) return "cannot load " + base_name(path) + " (error " + std::to_string(GetLastError()) + ")";
    auto* imports = reinterpret_cast<IMPORT_TABLE*>(GetProcAddress(loaded, "ImportTable"));
    auto* links = reinterpret_cast<LINKAGE*>(GetProcAddress(loaded, "Linkage"));
    // Nothing has been stored yet, so after this unload the host still counts as empty and a new
    // load can be tried.
    if (!imports || !links) {
        unload_module(loaded);
        return base_name(path) + " lacks the ImportTable or Linkage export";
    }
    // import_table must be set before module_hand_panel_table, which walks it.
    library = loaded;
    import_table = imports;
    linkage = links;
    file_name = base_name(path);
    module_hand_panel_table(panel_stand_in());
    return {};
}

void module_hand_panel_table(const PANELS& table) {
    // Entries are walked from the panels member up to the one with id 0. The module receives the
    // address of the table, not a copy, so the table must outlive its use.
    for (import_entry* entry = &import_table->panels; entry->id != 0; ++entry)
        if (entry->id == IMPORT_ID_PANELS) entry->table = const_cast<PANELS*>(&table);
}

void module_unload() {
    if (!library) return;
    unload_module(library);
    // Cleared pointers make module_is_loaded false and module_gauge null; file_name keeps the last
    // name.
    library = nullptr;
    import_table = nullptr;
    linkage = nullptr;
}

bool module_is_loaded() { return library != nullptr; }

const std::string& module_file_name() { return file_name; }

// Needs a loaded module, as linkage is null otherwise.
LINKAGE& module_linkage() { return *linkage; }

GAUGEHDR* module_gauge() { return linkage ? linkage->gauge_table[0] : nullptr; }

void name_module_pointer(const void* pointer, char* out, std::size_t size) {
    GAUGEHDR* gauge = module_gauge();
    const char* name = "unknown pointer";
    // The given pointer is compared but never followed, so an invalid one does no harm here.
    if (gauge && pointer == gauge)
        name = "header";
    else if (gauge && gauge->elements_list && pointer == gauge->elements_list[0])
        name = "first element";
    std::snprintf(out, size, "%s", name);
}

// A native stand-in for Windows library loading (library_calls.h): a
// process with named libraries that can be found on the search path,
// loaded with a reference count, and unloaded behind the caller's back.
// Each call is reported through the trace channel as
// "kernel32: LoadLibraryA("GaugeSound") -> #1"; handles read "#n", numbered
// afresh each time a library is mapped, so a stale handle shows.
#pragma once

#include <string>
#include <vector>

#include "library_calls.h"

struct fake_export {
    const char* name;
    entry_point address;
};

// No library on the search path, none loaded, handle numbers from 1.
void fake_libraries_reset();

// Puts a library with these exports on the search path.
void fake_library_install(const std::string& name, const std::vector<fake_export>& exports);
// Takes it off the search path; a loaded copy stays loaded.
void fake_library_uninstall(const std::string& name);
// Drops every reference, as if someone else freed it.
void fake_library_force_unload(const std::string& name);
int fake_library_references(const std::string& name);

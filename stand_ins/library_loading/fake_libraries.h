// A native stand-in for Windows library loading (library_calls.h): a
// process with named libraries that can be found on the search path,
// loaded with a reference count, and unloaded behind the caller's back.
// A loaded library keeps the exports it was loaded with, whatever is put on
// the search path later. Each call is reported through the trace channel as
// "kernel32: LoadLibraryA("GaugeSound") -> #1", and handed with its
// arguments to the observer, if one is set. Handles read "#n", numbered
// afresh each time a library is mapped, so a stale handle shows; or, as
// chosen at reset, one handle per library for good, as when it is mapped
// at the same address again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library_calls.h"

struct fake_export {
    const char* name;
    entry_point address;
};

enum class fake_handles : std::uint8_t { fresh_each_mapping, same_each_mapping };

// No library on the search path, none loaded, handle numbers from 1, no observer.
void fake_libraries_reset(fake_handles handles = fake_handles::fresh_each_mapping);

// Puts a library with these exports on the search path.
void fake_library_install(const std::string& name, const std::vector<fake_export>& exports);
// Takes it off the search path; a loaded copy stays loaded.
void fake_library_uninstall(const std::string& name);
// Drops every reference, as if someone else freed it.
void fake_library_force_unload(const std::string& name);
int fake_library_references(const std::string& name);
// Another holder in the process loads the library or frees one reference,
// unseen by the trace and the observer. Taking fails when it is neither
// loaded nor on the search path; dropping does nothing when it is not loaded.
bool fake_library_take_reference(const std::string& name);
void fake_library_drop_reference(const std::string& name);

enum class library_call_kind : std::uint8_t { get_module_handle, load_library, get_proc_address, free_library };

// One call as it was made. Fields a call does not have stay null.
struct library_call {
    library_call_kind kind;
    const char* name;        // GetModuleHandleA, LoadLibraryA
    library_handle handle;   // given to GetProcAddress, FreeLibrary; returned by the others
    bool handle_mapped;      // the handle given named a loaded library
    const char* export_name;
    entry_point found;       // GetProcAddress
};
using library_call_observer = void (*)(const library_call& call);
void set_library_call_observer(library_call_observer observer);

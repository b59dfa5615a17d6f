/*
 * Keeps a table of named libraries and answers the loader calls from it; a library counts as
 * loaded while its reference count is above 0. Installing fills the search path side of an entry,
 * and the first reference copies that side into the mapped exports and assigns the handle, which
 * export lookup and freeing resolve back to the entry. The table, handle counter, numbering choice
 * and observer are process-wide and unlocked. A reset clears the observer too, so set the observer
 * after it.
 */
#include "fake_libraries.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "trace_channel.h"

namespace {

// An entry stays in the table after its last reference is gone, with its old handle and mapped
// exports; only the reference count tells whether those still apply.
struct fake_library {
    std::vector<fake_export> exports;         // on the search path
    std::vector<fake_export> mapped_exports;  // of the loaded copy
    bool on_search_path = false;
    int references = 0;
    std::uintptr_t handle = 0;  // while mapped; for good with one handle per library
};

// Transparent lookup: finding a name allocates nothing.
std::map<std::string, fake_library, std::less<>>& libraries() {
    static std::map<std::string, fake_library, std::less<>> all;
    return all;
}

constinit std::uintptr_t next_handle = 1;
constinit fake_handles handle_numbering = fake_handles::fresh_each_mapping;
constinit library_call_observer observer = nullptr;

void observe(library_call_kind kind, library_handle handle, const char* name = nullptr,
             bool handle_mapped = false, const char* export_name = nullptr,
             entry_point found = nullptr) {
    if (observer) observer({kind, name, handle, handle_mapped, export_name, found});
}

struct handle_text {
    // Holds '#', the 20 digits of the largest 64-bit number and the terminator, 22 characters in
    // all.
    char text[24];
};

handle_text show(library_handle handle) {
    handle_text out{};
    if (handle)
        std::snprintf(out.text, sizeof out.text, "#%llu",
                      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(handle)));
    else
        std::snprintf(out.text, sizeof out.text, "none");
    return out;
}

// Skips libraries without references, because their entries still carry the old handle. That is
// how a stale handle comes to name nothing.
fake_library* mapped(library_handle handle) {
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (!value) return nullptr;
    for (auto& [name, library] : libraries())
        if (library.references > 0 && library.handle == value) return &library;
    return nullptr;
}

library_handle handle_of(const fake_library& library) {
    return reinterpret_cast<library_handle>(library.handle);
}

fake_library* find(std::string_view name) {
    const auto found = libraries().find(name);
    return found == libraries().end() ? nullptr : &found->second;
}

library_handle take_reference(std::string_view name) {
    fake_library* library = find(name);
    if (!library) return nullptr;
    // A loaded library gains a reference without a look at the search path, so this works after an
    // uninstall too.
    if (library->references > 0) {
        ++library->references;
        return handle_of(*library);
    }
    if (!library->on_search_path) return nullptr;
    library->references = 1;
    // A copy, so that a later install under the same name cannot change what the loaded library
    // answers.
    library->mapped_exports = library->exports;
    // Loading, unloading and loading one library after a reset gives #1 and then #2 with fresh
    // numbering. With one handle per library it gives #1 both times, since the handle is 0 only
    // before the first mapping.
    if (handle_numbering == fake_handles::fresh_each_mapping || library->handle == 0)
        library->handle = next_handle++;
    return handle_of(*library);
}

}  // namespace

void fake_libraries_reset(fake_handles handles) {
    libraries().clear();
    next_handle = 1;
    handle_numbering = handles;
    observer = nullptr;
}

void set_library_call_observer(library_call_observer new_observer) { observer = new_observer; }

bool fake_library_take_reference(const std::string& name) { return take_reference(name) != nullptr; }

void fake_library_drop_reference(const std::string& name) {
    if (fake_library* library = find(name); library && library->references > 0) --library->references;
}

void fake_library_install(const std::string& name, const std::vector<fake_export>& exports) {
    // An entry already there keeps its references and mapped exports, so installing over a loaded
    // library shows only at its next mapping.
    fake_library& library = libraries()[name];
    library.exports = exports;
    library.on_search_path = true;
}

void fake_library_uninstall(const std::string& name) { libraries()[name].on_search_path = false; }

void fake_library_force_unload(const std::string& name) { libraries()[name].references = 0; }

int fake_library_references(const std::string& name) {
    const fake_library* library = find(name);
    return library ? library->references : 0;
}

// Reports a loaded library without adding a reference, unlike platform_load_library, so the result
// does not keep the library loaded.
library_handle platform_get_module_handle(const char* name) {
    library_handle result = nullptr;
    if (const fake_library* library = find(name); library && library->references > 0)
        result = handle_of(*library);
    if (trace_wanted()) emit_trace("kernel32: GetModuleHandleA(\"%s\") -> %s", name, show(result).text);
    observe(library_call_kind::get_module_handle, result, name);
    return result;
}

library_handle platform_load_library(const char* name) {
    const library_handle result = take_reference(name);
    if (trace_wanted()) emit_trace("kernel32: LoadLibraryA(\"%s\") -> %s", name, show(result).text);
    observe(library_call_kind::load_library, result, name);
    return result;
}

entry_point platform_get_proc_address(library_handle handle, const char* export_name) {
    entry_point result = nullptr;
    // A null or stale handle and a missing export both give null; the observer can tell them apart
    // by handle_mapped.
    const fake_library* library = mapped(handle);
    if (library)
        for (const fake_export& entry : library->mapped_exports)
            if (std::strcmp(entry.name, export_name) == 0) result = entry.address;
    if (trace_wanted())
        emit_trace("kernel32: GetProcAddress(%s, \"%s\") -> %s", show(handle).text, export_name,
                   result ? "found" : "null");
    observe(library_call_kind::get_proc_address, handle, nullptr, library != nullptr, export_name,
            result);
    return result;
}

void platform_free_library(library_handle handle) {
    fake_library* library = mapped(handle);
    // A handle that names no loaded library changes no count, but the call is still traced and
    // observed.
    if (library) --library->references;
    if (trace_wanted()) emit_trace("kernel32: FreeLibrary(%s)", show(handle).text);
    observe(library_call_kind::free_library, handle, nullptr, library != nullptr);
}

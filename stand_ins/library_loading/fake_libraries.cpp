#include "fake_libraries.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "trace_channel.h"

namespace {

struct fake_library {
    std::vector<fake_export> exports;
    bool on_search_path = false;
    int references = 0;
    std::uintptr_t handle = 0;  // while mapped
};

// Transparent lookup: finding a name allocates nothing.
std::map<std::string, fake_library, std::less<>>& libraries() {
    static std::map<std::string, fake_library, std::less<>> all;
    return all;
}

constinit std::uintptr_t next_handle = 1;

struct handle_text {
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

}  // namespace

void fake_libraries_reset() {
    libraries().clear();
    next_handle = 1;
}

void fake_library_install(const std::string& name, const std::vector<fake_export>& exports) {
    fake_library& library = libraries()[name];
    library.exports = exports;
    library.on_search_path = true;
}

void fake_library_uninstall(const std::string& name) { libraries()[name].on_search_path = false; }

void fake_library_force_unload(const std::string& name) { libraries()[name].references = 0; }

int fake_library_references(const std::string& name) {
    const auto found = libraries().find(std::string_view(name));
    return found == libraries().end() ? 0 : found->second.references;
}

library_handle platform_get_module_handle(const char* name) {
    library_handle result = nullptr;
    if (const auto found = libraries().find(std::string_view(name));
        found != libraries().end() && found->second.references > 0)
        result = handle_of(found->second);
    if (trace_wanted()) emit_trace("kernel32: GetModuleHandleA(\"%s\") -> %s", name, show(result).text);
    return result;
}

library_handle platform_load_library(const char* name) {
    library_handle result = nullptr;
    if (const auto found = libraries().find(std::string_view(name)); found != libraries().end()) {
        fake_library& library = found->second;
        if (library.references > 0) {
            ++library.references;
            result = handle_of(library);
        } else if (library.on_search_path) {
            library.references = 1;
            library.handle = next_handle++;
            result = handle_of(library);
        }
    }
    if (trace_wanted()) emit_trace("kernel32: LoadLibraryA(\"%s\") -> %s", name, show(result).text);
    return result;
}

entry_point platform_get_proc_address(library_handle handle, const char* export_name) {
    entry_point result = nullptr;
    if (const fake_library* library = mapped(handle))
        for (const fake_export& entry : library->exports)
            if (std::strcmp(entry.name, export_name) == 0) result = entry.address;
    if (trace_wanted())
        emit_trace("kernel32: GetProcAddress(%s, \"%s\") -> %s", show(handle).text, export_name,
                   result ? "found" : "null");
    return result;
}

void platform_free_library(library_handle handle) {
    if (fake_library* library = mapped(handle)) --library->references;
    if (trace_wanted()) emit_trace("kernel32: FreeLibrary(%s)", show(handle).text);
}

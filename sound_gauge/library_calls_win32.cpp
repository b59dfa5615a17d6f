/*
 * Forwards each call to its kernel32 counterpart, taking names as ANSI strings and casting between
 * the Windows types and the header's neutral ones.
 */
#include "library_calls.h"

#include <windows.h>

library_handle platform_get_module_handle(const char* name) { return GetModuleHandleA(name); }

library_handle platform_load_library(const char* name) { return LoadLibraryA(name); }

entry_point platform_get_proc_address(library_handle library, const char* export_name) {
    return reinterpret_cast<entry_point>(
        GetProcAddress(static_cast<HMODULE>(library), export_name));
}

void platform_free_library(library_handle library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

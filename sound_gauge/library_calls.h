// Windows library loading, as the sound gauge relies on it. The Windows
// build forwards to kernel32; native tests link a stand-in instead.
#pragma once

using library_handle = void*;
using entry_point = void (*)();

library_handle platform_get_module_handle(const char* name);  // takes no reference
library_handle platform_load_library(const char* name);       // takes one reference
entry_point platform_get_proc_address(library_handle library, const char* export_name);
void platform_free_library(library_handle library);           // drops one reference

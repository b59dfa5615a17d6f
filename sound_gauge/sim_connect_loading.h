// How chimebox reaches SimConnect.dll: at run time, in an activation
// context of its own that names the client library's side-by-side
// assembly, so the module itself imports nothing of it and loads where
// SimConnect is missing. The Windows build does it with kernel32
// (sim_connect_loading_win32.cpp); native tests link a stand-in.
#pragma once

#include <cstdint>

using sim_connect_library = void*;
using sim_connect_entry = void (*)();

// The library, or none with the Windows error code in `error` and in
// `step` what failed: "assembly" (the activation context could not be made)
// or "library" (SimConnect.dll was not found in it).
sim_connect_library platform_load_sim_connect(std::uint32_t& error, const char*& step);
sim_connect_entry platform_sim_connect_entry(sim_connect_library library, const char* name);
// Frees the library and the activation context made for it.
void platform_free_sim_connect(sim_connect_library library);

#include "sim_connect_loading.h"

#include <windows.h>

// chimebox.gau's own image, as the linker names it.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// The manifest resource that names SimConnect's assembly. Its id is none
// that the loader acts on (1 to 3), so the module loads without it.
constexpr WORD sim_connect_manifest_id = 100;

// The context stays until the library is freed.
constinit HANDLE activation_context = INVALID_HANDLE_VALUE;

}  // namespace

sim_connect_library platform_load_sim_connect(std::uint32_t& error, const char*& step) {
    char module_path[MAX_PATH];
    char module_folder[MAX_PATH];
    const HMODULE self = reinterpret_cast<HMODULE>(&__ImageBase);
    const DWORD length = GetModuleFileNameA(self, module_path, MAX_PATH);
    step = "assembly";
    if (length == 0 || length >= MAX_PATH) {
        error = GetLastError();
        return nullptr;
    }
    // A private assembly is looked for beside the module, as the loader
    // does for a module's own manifest.
    DWORD cut = length;
    while (cut > 0 && module_path[cut - 1] != '\\' && module_path[cut - 1] != '/') --cut;
    for (DWORD i = 0; i < cut; ++i) module_folder[i] = module_path[i];
    module_folder[cut] = '\0';

    ACTCTXA context{};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | (cut > 0 ? ACTCTX_FLAG_ASSEMBLY_DIRECTORY_VALID : 0);
    context.lpSource = module_path;
    context.lpResourceName = MAKEINTRESOURCEA(sim_connect_manifest_id);
    context.lpAssemblyDirectory = cut > 0 ? module_folder : nullptr;
    const HANDLE made = CreateActCtxA(&context);
    if (made == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return nullptr;
    }
    ULONG_PTR cookie = 0;
    if (!ActivateActCtx(made, &cookie)) {
        error = GetLastError();
        ReleaseActCtx(made);
        return nullptr;
    }
    const HMODULE library = LoadLibraryA("SimConnect.dll");
    step = "library";
    error = library ? 0 : GetLastError();
    DeactivateActCtx(0, cookie);
    if (!library) {
        ReleaseActCtx(made);
        return nullptr;
    }
    activation_context = made;
    return library;
}

sim_connect_entry platform_sim_connect_entry(sim_connect_library library, const char* name) {
    return reinterpret_cast<sim_connect_entry>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void platform_free_sim_connect(sim_connect_library library) {
    FreeLibrary(static_cast<HMODULE>(library));
    if (activation_context != INVALID_HANDLE_VALUE) ReleaseActCtx(activation_context);
    activation_context = INVALID_HANDLE_VALUE;
}

// payload.gau and SimConnect's side-by-side assembly as Windows' loader
// meets them. The module's manifest (resource 2) names the assembly, so
// SimConnect.dll is bound through it, not by the search for DLLs:
// - beside the module as a private assembly of that identity (its manifest,
//   Microsoft.FlightSimulator.SimConnect.manifest, and SimConnect.dll, in
//   the module's folder, the first place after WinSxS that Windows
//   searches), the stand-in is bound and the module loads, with no DLL
//   folder set;
// - with SimConnect.dll beside it and on the DLL search path but no
//   assembly there (and none installed), the module is refused.
// Wine binds the private assembly too, but loads a module whose assembly
// is missing: there the test checks the binding and skips the refusal.
//   payload_assembly_test FOLDER WORK_FOLDER
// FOLDER holds payload.gau with the private assembly beside it.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "under_wine.h"

#include <cstdio>
#include <string>

namespace {

constexpr int skipped = 77;
const std::wstring assembly_manifest = L"Microsoft.FlightSimulator.SimConnect.manifest";

// The shared assembly, when the simulator (or its SDK) installed it.
bool assembly_installed() {
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    WIN32_FIND_DATAW found;
    const std::wstring pattern =
        std::wstring(windows) + L"\\WinSxS\\x86_microsoft.flightsimulator.simconnect_67c7c14424d61b5b_10.0.61259.0_*";
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

std::wstring wide(const char* text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring out(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), length);
    out.resize(std::size_t(length - 1));
    return out;
}

std::wstring module_path(HMODULE module) {
    wchar_t name[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(module, name, MAX_PATH * 4);
    return std::wstring(name, length);
}

int failed(const char* what, DWORD error = GetLastError()) {
    std::printf("FAILED: %s (error %lu)\n", what, error);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: payload_assembly_test FOLDER WORK_FOLDER\n");
        return 2;
    }
    if (assembly_installed()) {
        std::printf("SKIP the SimConnect assembly is installed in WinSxS, which Windows binds before any private one\n");
        return skipped;
    }
    SetErrorMode(SEM_FAILCRITICALERRORS);
    const std::wstring folder = wide(argv[1]);
    const std::wstring work = wide(argv[2]);

    // With its assembly beside it, and no DLL folder to find SimConnect.dll by.
    HMODULE module = LoadLibraryW((folder + L"\\payload.gau").c_str());
    if (!module) return failed("payload.gau with its private assembly beside it does not load");
    const HMODULE bound = GetModuleHandleW(L"SimConnect.dll");
    const std::wstring expected = folder + L"\\SimConnect.dll";
    if (!bound || lstrcmpiW(module_path(bound).c_str(), expected.c_str()) != 0) {
        return failed("SimConnect.dll is not the one of the private assembly", 0);
    }
    FreeLibrary(module);
    std::printf("loads with the private assembly beside it, SimConnect.dll bound from it\n");
    if (running_under_wine()) {
        std::printf("SKIP (Wine) it loads a module whose manifest names an assembly that is missing, "
                    "which Windows refuses\n");
        return skipped;
    }

    // SimConnect.dll beside it and on the DLL search path, but no assembly.
    CreateDirectoryW(work.c_str(), nullptr);
    for (const wchar_t* file : {L"payload.gau", L"SimConnect.dll"}) {
        if (!CopyFileW((folder + L"\\" + file).c_str(), (work + L"\\" + file).c_str(), FALSE)) {
            return failed("cannot copy the module to the work folder");
        }
    }
    DeleteFileW((work + L"\\" + assembly_manifest).c_str());
    SetDllDirectoryW(work.c_str());
    module = LoadLibraryW((work + L"\\payload.gau").c_str());
    const DWORD error = GetLastError();
    SetDllDirectoryW(nullptr);
    if (module) return failed("payload.gau loads without the assembly its manifest names", 0);
    std::printf("refused without its assembly (error %lu)\n", error);
    return 0;
}

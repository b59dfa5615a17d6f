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
// is missing: that row is marked todo_wine.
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

enum class outcome { holds, does_not_hold, not_checked };

struct folders {
    std::wstring with_assembly;  // payload.gau with its private assembly beside it
    std::wstring work;
};

outcome binds_private_assembly(const folders& f) {
    const HMODULE module = LoadLibraryW((f.with_assembly + L"\\payload.gau").c_str());
    if (!module) {
        std::printf("  payload.gau does not load (error %lu)\n", GetLastError());
        return outcome::does_not_hold;
    }
    const HMODULE bound = GetModuleHandleW(L"SimConnect.dll");
    const std::wstring expected = f.with_assembly + L"\\SimConnect.dll";
    const bool from_it = bound && lstrcmpiW(module_path(bound).c_str(), expected.c_str()) == 0;
    if (!from_it) std::printf("  SimConnect.dll bound from %ls\n", bound ? module_path(bound).c_str() : L"nowhere");
    FreeLibrary(module);
    return from_it ? outcome::holds : outcome::does_not_hold;
}

// SimConnect.dll beside it and on the DLL search path, but no assembly.
outcome refused_without_assembly(const folders& f) {
    CreateDirectoryW(f.work.c_str(), nullptr);
    for (const wchar_t* file : {L"payload.gau", L"SimConnect.dll"}) {
        if (!CopyFileW((f.with_assembly + L"\\" + file).c_str(), (f.work + L"\\" + file).c_str(), FALSE)) {
            std::printf("  cannot copy %ls to the work folder (error %lu)\n", file, GetLastError());
            return outcome::not_checked;
        }
    }
    DeleteFileW((f.work + L"\\" + assembly_manifest).c_str());
    SetDllDirectoryW(f.work.c_str());
    const HMODULE module = LoadLibraryW((f.work + L"\\payload.gau").c_str());
    const DWORD error = GetLastError();
    SetDllDirectoryW(nullptr);
    if (module) {
        FreeLibrary(module);
        return outcome::does_not_hold;
    }
    std::printf("  refused (error %lu)\n", error);
    return outcome::holds;
}

struct row {
    const char* what;
    outcome (*check)(const folders&);
    const char* todo_wine;  // what Wine does instead, where it differs
};

constexpr row rows[] = {
    {"loads with the private assembly beside it, SimConnect.dll bound from it", binds_private_assembly, nullptr},
    {"refused with SimConnect.dll on the DLL search path but without the assembly its manifest names",
     refused_without_assembly, "loads it, SimConnect.dll found by the DLL search"},
};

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
    const folders f{wide(argv[1]), wide(argv[2])};
    bool passed = true;
    for (const row& r : rows) {
        const outcome found = r.check(f);
        if (found == outcome::not_checked) {
            std::printf("FAILED: %s: not checked\n", r.what);
            passed = false;
        } else {
            passed = judge_check(found == outcome::holds, r.what, r.todo_wine) && passed;
        }
    }
    return passed ? 0 : 1;
}

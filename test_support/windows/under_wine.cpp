#include "under_wine.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// Wine's ntdll exports its version; Windows' has no such function.
bool running_under_wine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

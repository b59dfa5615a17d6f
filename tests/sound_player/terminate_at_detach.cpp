// A gauge that stops its sounds from its own DllMain as the process ends,
// after the system has killed every other thread, the player's among them,
// wherever it was. TerminateSounds must return all the same: the line it
// writes after the call shows that it did.
#include <windows.h>

namespace {

void say(const char* line) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, lstrlenA(line), &written, nullptr);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason != DLL_PROCESS_DETACH || reserved == nullptr) return TRUE;
    HMODULE player = GetModuleHandleW(L"GaugeSound.dll");
    FARPROC terminate = player ? GetProcAddress(player, "TerminateSounds") : nullptr;
    if (!terminate) {
        say("detach: no TerminateSounds\n");
        return TRUE;
    }
    say("detach: calling TerminateSounds\n");
    reinterpret_cast<void(__cdecl*)()>(reinterpret_cast<void*>(terminate))();
    say("detach: TerminateSounds returned\n");
    return TRUE;
}

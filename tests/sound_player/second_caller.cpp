// A second gauge that uses the player loaded in the same process: its calls
// return into this DLL, so the player takes them for another caller's than
// the program's own. Each function makes one call of the player's.
#include <windows.h>

#include "gauge_sound_api.h"

namespace {

FARPROC player_call(const char* name) {
    HMODULE player = GetModuleHandleW(L"GaugeSound.dll");
    return player ? GetProcAddress(player, name) : nullptr;
}

template <class function>
function as_export(FARPROC entry) {
    return reinterpret_cast<function>(reinterpret_cast<void (*)()>(entry));
}

}  // namespace

extern "C" {

__declspec(dllexport) bool second_play(const char* path, const char* name, int mode) {
    FARPROC f = player_call("GaugePlaySound");
    if (f) as_export<gauge_play_sound_fn>(f)(path, name, mode);
    return f != nullptr;
}

__declspec(dllexport) bool second_pause(bool pause) {
    FARPROC f = player_call(pause ? "GaugePauseSounds" : "GaugeResumeSounds");
    if (f) as_export<gauge_pause_sounds_fn>(f)();
    return f != nullptr;
}

__declspec(dllexport) bool second_caller_level(int level) {
    FARPROC f = player_call("GaugeSetCallerLevel");
    if (f) as_export<gauge_set_caller_level_fn>(f)(level);
    return f != nullptr;
}

}  // extern "C"

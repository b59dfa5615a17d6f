// GaugeSound.dll: the stand-in's calls (gauge_sound_calls.cpp), exported as
// its variant's .def lists them, and its own load and unload reported.
#include <windows.h>

#include "trace_channel.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) emit_trace("GaugeSound: loaded");
    if (reason == DLL_PROCESS_DETACH) emit_trace("GaugeSound: unloaded");
    return TRUE;
}

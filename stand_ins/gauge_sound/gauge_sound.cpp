// Stand-in for the sound player GaugeSound.dll: plays nothing, reports each
// call with its arguments, and its own load and unload, through the trace
// channel. A variant built with GAUGE_SOUND_WITHOUT_<EXPORT> lacks that
// export, for the cases where the real library is older or broken.
#include <windows.h>

#include <cstdint>

#include "trace_channel.h"

namespace {
const char* text_or_null(const char* text) { return text ? text : "(null)"; }
}  // namespace

extern "C" {

#ifndef GAUGE_SOUND_WITHOUT_PLAY
__declspec(dllexport) std::int32_t __cdecl GaugePlaySound(const char* wav_path,
                                                           const char* sound_name,
                                                           std::int32_t mode) {
    trace_channel_printf("GaugeSound: GaugePlaySound(\"%s\", \"%s\", %d)", text_or_null(wav_path),
                         text_or_null(sound_name), static_cast<int>(mode));
    return 1;
}
#endif

#ifndef GAUGE_SOUND_WITHOUT_STOP
__declspec(dllexport) std::int32_t __cdecl GaugeStopSound(const char* sound_name) {
    trace_channel_printf("GaugeSound: GaugeStopSound(\"%s\")", text_or_null(sound_name));
    return 1;
}
#endif

#ifndef GAUGE_SOUND_WITHOUT_TERMINATE
__declspec(dllexport) std::int32_t __cdecl TerminateSounds() {
    trace_channel_send("GaugeSound: TerminateSounds()");
    return 1;
}
#endif

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) trace_channel_send("GaugeSound: loaded");
    if (reason == DLL_PROCESS_DETACH) trace_channel_send("GaugeSound: unloaded");
    return TRUE;
}

}  // extern "C"

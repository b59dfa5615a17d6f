// The audio engine: XAudio2 2.9, else 2.8, loaded at run time, on the
// default output device. XAudio2 mixes, converts rates and loops. Before an
// engine is made, the default endpoint is looked up: Wine's XAudio2 faults
// inside CreateMasteringVoice when there is no output device.
#include <windows.h>
#include <initguid.h>
#include <mmdeviceapi.h>
#include <xaudio2.h>

#include <cstring>

#include "player_platform.h"

namespace {

using create_engine = HRESULT(WINAPI*)(IXAudio2**, UINT32, XAUDIO2_PROCESSOR);

constexpr std::size_t device_id_capacity = 512;

HMODULE engine_library = nullptr;
IXAudio2* engine = nullptr;
IXAudio2MasteringVoice* master = nullptr;
IMMDeviceEnumerator* devices = nullptr;
wchar_t engine_device[device_id_capacity];

// The default render endpoint's id; false when there is none.
bool default_device(wchar_t* id) {
    if (!devices && FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER,
                                            __uuidof(IMMDeviceEnumerator),
                                            reinterpret_cast<void**>(&devices))))
        return false;
    IMMDevice* device = nullptr;
    if (FAILED(devices->GetDefaultAudioEndpoint(eRender, eConsole, &device))) return false;
    LPWSTR text = nullptr;
    bool found = SUCCEEDED(device->GetId(&text)) && text && wcslen(text) < device_id_capacity;
    if (found) wcscpy(id, text);
    if (text) CoTaskMemFree(text);
    device->Release();
    return found;
}

}  // namespace

bool engine_open() {
    if (engine) return true;
    if (!default_device(engine_device)) return false;
    if (!engine_library) engine_library = LoadLibraryW(L"xaudio2_9.dll");
    if (!engine_library) engine_library = LoadLibraryW(L"xaudio2_8.dll");
    if (!engine_library) return false;
    auto create = reinterpret_cast<create_engine>(
        reinterpret_cast<void*>(GetProcAddress(engine_library, "XAudio2Create")));
    if (!create || FAILED(create(&engine, 0, XAUDIO2_DEFAULT_PROCESSOR))) {
        engine = nullptr;
        return false;
    }
    if (FAILED(engine->CreateMasteringVoice(&master))) {
        master = nullptr;
        engine->Release();
        engine = nullptr;
        return false;
    }
    return true;
}

// Not followed yet: the engine reports nothing of its own.
engine_event engine_check() { return engine_event::none; }

void engine_close() {
    if (master) master->DestroyVoice();
    master = nullptr;
    if (engine) engine->Release();
    engine = nullptr;
    if (devices) devices->Release();
    devices = nullptr;
    if (engine_library) FreeLibrary(engine_library);
    engine_library = nullptr;
}

voice_handle engine_voice(const std::uint8_t* format, std::size_t) {
    IXAudio2SourceVoice* voice = nullptr;
    if (FAILED(engine->CreateSourceVoice(&voice, reinterpret_cast<const WAVEFORMATEX*>(format))))
        return nullptr;
    return voice;
}

bool engine_queue(voice_handle voice, const std::uint8_t* samples, std::size_t bytes, bool repeat, bool last) {
    XAUDIO2_BUFFER buffer = {};
    buffer.Flags = last ? XAUDIO2_END_OF_STREAM : 0;
    buffer.AudioBytes = static_cast<UINT32>(bytes);
    buffer.pAudioData = samples;
    buffer.LoopCount = repeat ? XAUDIO2_LOOP_INFINITE : 0;
    return SUCCEEDED(static_cast<IXAudio2SourceVoice*>(voice)->SubmitSourceBuffer(&buffer));
}

bool engine_play(voice_handle voice) { return SUCCEEDED(static_cast<IXAudio2SourceVoice*>(voice)->Start(0)); }

std::size_t engine_queued(voice_handle voice) {
    XAUDIO2_VOICE_STATE state;
    static_cast<IXAudio2SourceVoice*>(voice)->GetState(&state, XAUDIO2_VOICE_NOSAMPLESPLAYED);
    return state.BuffersQueued;
}

// XAudio2 ramps a volume change over one processing pass, so the step to
// silence is heard as a fade, not a click.
void engine_fade_out(voice_handle voice) { static_cast<IXAudio2SourceVoice*>(voice)->SetVolume(0.0f); }

bool engine_silent(voice_handle) { return true; }

void engine_destroy(voice_handle voice) {
    auto* source = static_cast<IXAudio2SourceVoice*>(voice);
    source->Stop(0);
    source->DestroyVoice();
}

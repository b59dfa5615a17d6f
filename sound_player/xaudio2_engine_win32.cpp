// The audio engine on the default output device: XAudio2 2.9, else 2.8,
// loaded from the system folder alone; else 2.7 through COM where the
// DirectX run time registered it (Windows 7); silent where none is.
// XAudio2 mixes, converts rates and loops; each source voice carries our
// fade effect, which ramps it to silence inside XAudio2's own pass.
// SetVolume is no fade: XAudio2 documents no ramp for it, and Wine applies
// it to the whole 10 ms pass at once, a step heard as a click. It is only
// the fallback for a voice that refuses the effect.
//
// Losses and device changes come from callbacks that only set a flag and
// wake the player's thread; engine_check reads the flags there. 2.9 on the
// default device follows a new default device by itself (Windows 10 and
// later); 2.8 and 2.7 stay on the device they opened, so a change of the
// default device is reported and the engine made again.
//
// 2.7's interfaces are mingw's IXAudio27 ones (from Wine's IDL): the engine
// has GetDeviceCount, GetDeviceDetails and Initialize, CreateMasteringVoice
// takes a device index, and the source voice's GetState has no flags; the
// rest of a 2.7 voice's vtable is 2.8's, so the voices share the code.
#include <windows.h>
#include <initguid.h>
#include <mmdeviceapi.h>
#include <xaudio2.h>

#include <atomic>

#include "fade_effect_win32.h"
#include "fade_ramp.h"
#include "player_platform.h"
#include "player_thread_win32.h"

namespace {

using create_engine = HRESULT(WINAPI*)(IXAudio2**, UINT32, XAUDIO2_PROCESSOR);

// One worker thread, the processor Microsoft documents as the default;
// mingw's XAUDIO2_DEFAULT_PROCESSOR would give a thread on every processor.
constexpr XAUDIO2_PROCESSOR engine_processor = Processor1;
// A voice without the effect is taken to silence by SetVolume(0), which
// XAudio2 applies at its next pass: a pass or two of 10 ms.
constexpr DWORD volume_silence_ms = 20;
// A voice whose engine no longer processes (stopped, lost) never finishes
// its ramp, nor a voice's line its last samples; after this it is silent
// all the same.
constexpr DWORD ramp_gives_up_ms = 100;

enum class xaudio2_version : std::uint8_t { none, v27, v28, v29 };

// Kept for the process's life: never FreeLibrary'd (the player is pinned),
// and 2.7 is known to crash when unloaded while in use.
HMODULE xaudio2_library = nullptr;
xaudio2_version library_version = xaudio2_version::none;
bool library_looked_for = false;
bool xaudio27_held = false;

xaudio2_version version = xaudio2_version::none;  // of the open engine
IXAudio2* engine = nullptr;                         // 2.8 or 2.9
IXAudio27* engine27 = nullptr;                      // 2.7
IXAudio2MasteringVoice* master = nullptr;  // 2.7's has the same vtable up to DestroyVoice

IMMDeviceEnumerator* devices = nullptr;
bool listening = false;
bool mmdevapi_held = false;

std::atomic<bool> engine_lost{false};
std::atomic<bool> default_device_changed{false};

struct engine_watch final : IXAudio2EngineCallback {
    void STDMETHODCALLTYPE OnProcessingPassStart() override {}
    void STDMETHODCALLTYPE OnProcessingPassEnd() override {}
    // XAudio2's thread: the engine stopped for good (the device went, the
    // audio service restarted). Its voices and it must be destroyed.
    void STDMETHODCALLTYPE OnCriticalError(HRESULT) override {
        engine_lost.store(true);
        wake_player_thread();
    }
};

// The device enumerator's thread: no blocking and no COM calls here, as
// IMMNotificationClient's documentation asks.
struct device_watch final : IMMNotificationClient {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(IMMNotificationClient))) {
            *object = static_cast<IMMNotificationClient*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // A static object: nothing to count.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) override {
        if (flow == eRender && role == eConsole) {
            default_device_changed.store(true);
            wake_player_thread();
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }
};

constinit engine_watch engine_watcher;
constinit device_watch device_watcher;

// The record behind a voice_handle.
struct voice_record {
    IXAudio2SourceVoice* source = nullptr;  // a 2.7 voice differs only in GetState
    fade_effect* fade = nullptr;            // null where the voice refused it
    bool started = false;
    bool paused = false;  // stopped where it is, its place kept
    bool fading = false;
    DWORD fade_asked_at = 0;
    DWORD emptied_at = 0;  // when it was first seen with nothing queued, its line still sounding
};

voice_record* record_of(voice_handle voice) { return static_cast<voice_record*>(voice); }

// The enumerator, registered for default-device changes; it stays so while
// there is no device to make an engine on, and goes in engine_close, which
// the player's thread calls before it leaves COM.
bool listen_for_devices() {
    if (!devices) {
        if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER,
                                    __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(&devices)))) {
            devices = nullptr;
            return false;
        }
        // COM unloads the DLLs it loaded when the last thread leaves it,
        // in use or not; a registration left behind must not outlive the code.
        if (!mmdevapi_held) {
            HMODULE held = nullptr;
            mmdevapi_held = GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                               *reinterpret_cast<LPCWSTR*>(devices), &held) != 0;
        }
    }
    if (!listening) listening = SUCCEEDED(devices->RegisterEndpointNotificationCallback(&device_watcher));
    return true;
}

// Wine's XAudio2 faults inside CreateMasteringVoice when there is no
// output device, so its presence is looked up first.
bool default_device_exists() {
    IMMDevice* device = nullptr;
    if (FAILED(devices->GetDefaultAudioEndpoint(eRender, eConsole, &device)) || !device) return false;
    device->Release();
    return true;
}

// From the system folder only, never the simulator's or the current one.
// Without KB2533623 Windows 7 refuses the flag with ERROR_INVALID_PARAMETER:
// then by the folder's full path.
HMODULE load_system_library(const wchar_t* name) {
    HMODULE library = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library || GetLastError() != ERROR_INVALID_PARAMETER) return library;
    wchar_t path[MAX_PATH];
    UINT length = GetSystemDirectoryW(path, MAX_PATH);
    std::size_t name_length = wcslen(name);
    if (length == 0 || length + 1 + name_length >= MAX_PATH) return nullptr;
    path[length] = L'\\';
    wcscpy(path + length + 1, name);
    return LoadLibraryW(path);
}

void find_library() {
    if (library_looked_for) return;
    library_looked_for = true;
    if ((xaudio2_library = load_system_library(L"xaudio2_9.dll"))) library_version = xaudio2_version::v29;
    else if ((xaudio2_library = load_system_library(L"xaudio2_8.dll"))) library_version = xaudio2_version::v28;
}

bool open_xaudio28() {
    auto create = reinterpret_cast<create_engine>(
        reinterpret_cast<void*>(GetProcAddress(xaudio2_library, "XAudio2Create")));
    if (!create || FAILED(create(&engine, 0, engine_processor))) {
        engine = nullptr;
        return false;
    }
    if (FAILED(engine->RegisterForCallbacks(&engine_watcher)) || FAILED(engine->CreateMasteringVoice(&master))) {
        master = nullptr;
        engine->Release();
        engine = nullptr;
        return false;
    }
    version = library_version;
    return true;
}

// 2.7's engine object, made before there is a device to open it on: where
// COM cannot make it, the DirectX End-User Runtime is not installed.
bool make_xaudio27() {
    if (FAILED(CoCreateInstance(CLSID_XAudio27, nullptr, CLSCTX_INPROC_SERVER, IID_IXAudio27,
                                reinterpret_cast<void**>(&engine27)))) {
        engine27 = nullptr;
        return false;
    }
    // A reference of our own on the DLL that holds the object's code, never
    // given back: COM may unload it when the thread leaves COM.
    if (!xaudio27_held) {
        HMODULE held = nullptr;
        xaudio27_held = GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                           *reinterpret_cast<LPCWSTR*>(engine27), &held) != 0;
    }
    return true;
}

bool open_xaudio27() {
    // Device 0 is the default device.
    if (FAILED(engine27->Initialize(0, engine_processor)) || FAILED(engine27->RegisterForCallbacks(&engine_watcher)) ||
        FAILED(engine27->CreateMasteringVoice(&master, XAUDIO2_DEFAULT_CHANNELS, XAUDIO2_DEFAULT_SAMPLERATE, 0, 0,
                                              nullptr))) {
        master = nullptr;
        engine27->Release();
        engine27 = nullptr;
        return false;
    }
    version = xaudio2_version::v27;
    return true;
}

HRESULT create_voice(IXAudio2SourceVoice** source, const WAVEFORMATEX* format, const XAUDIO2_EFFECT_CHAIN* chain) {
    if (version == xaudio2_version::v27)
        return engine27->CreateSourceVoice(source, format, 0, XAUDIO2_DEFAULT_FREQ_RATIO, nullptr, nullptr, chain);
    return engine->CreateSourceVoice(source, format, 0, XAUDIO2_DEFAULT_FREQ_RATIO, nullptr, nullptr, chain);
}

}  // namespace

const char* engine_open() {
    if (version != xaudio2_version::none) return nullptr;
    if (!listen_for_devices()) return no_output_device;
    // Changes from here on concern the engine about to be made.
    default_device_changed.store(false);
    engine_lost.store(false);
    find_library();
    // No XAudio2 at all is told apart from no device: the first needs the
    // DirectX End-User Runtime on Windows 7, the second only a device.
    if (!xaudio2_library && !make_xaudio27()) return no_audio_engine;
    if (!default_device_exists()) {
        if (engine27) engine27->Release();
        engine27 = nullptr;
        return no_output_device;
    }
    if (xaudio2_library) return open_xaudio28() ? nullptr : no_output_device;
    return open_xaudio27() ? nullptr : no_output_device;
}

engine_event engine_check() {
    bool open = version != xaudio2_version::none;
    if (open && engine_lost.exchange(false)) return engine_event::lost;
    if (!default_device_changed.exchange(false)) return engine_event::none;
    // While none is open, a device that appears is one to open it on.
    if (open && version == xaudio2_version::v29) return engine_event::none;
    return engine_event::device_changed;
}

void engine_close() {
    if (master) master->DestroyVoice();
    master = nullptr;
    if (engine) {
        engine->UnregisterForCallbacks(&engine_watcher);
        engine->Release();
    }
    if (engine27) {
        engine27->UnregisterForCallbacks(&engine_watcher);
        engine27->Release();
    }
    engine = nullptr;
    engine27 = nullptr;
    version = xaudio2_version::none;
    engine_lost.store(false);
    // The enumerator belongs to the thread's COM apartment: it goes with the
    // engine, before the thread leaves COM.
    if (devices) {
        if (listening) devices->UnregisterEndpointNotificationCallback(&device_watcher);
        devices->Release();
    }
    devices = nullptr;
    listening = false;
}

voice_handle engine_voice(const std::uint8_t* format, std::size_t) {
    if (version == xaudio2_version::none) return nullptr;
    auto* record = static_cast<voice_record*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(voice_record)));
    if (!record) return nullptr;
    const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(format);
    HRESULT made = E_FAIL;
    if ((record->fade = make_fade_effect())) {
        XAUDIO2_EFFECT_DESCRIPTOR effect = {fade_effect_object(record->fade), TRUE, wave->nChannels};
        XAUDIO2_EFFECT_CHAIN chain = {1, &effect};
        made = create_voice(&record->source, wave, &chain);
        if (FAILED(made)) {
            release_fade_effect(record->fade);
            record->fade = nullptr;
        }
    }
    if (FAILED(made)) made = create_voice(&record->source, wave, nullptr);
    if (FAILED(made)) {
        HeapFree(GetProcessHeap(), 0, record);
        return nullptr;
    }
    return record;
}

bool engine_queue(voice_handle voice, const std::uint8_t* samples, std::size_t bytes, bool repeat, bool last) {
    XAUDIO2_BUFFER buffer = {};
    buffer.Flags = last ? XAUDIO2_END_OF_STREAM : 0;
    buffer.AudioBytes = static_cast<UINT32>(bytes);
    buffer.pAudioData = samples;
    buffer.LoopCount = repeat ? XAUDIO2_LOOP_INFINITE : 0;
    return SUCCEEDED(record_of(voice)->source->SubmitSourceBuffer(&buffer));
}

bool engine_play(voice_handle voice, bool rises) {
    voice_record* record = record_of(voice);
    // The fade of the voice it replaces was asked for just before: both
    // ramps start at the engine's next pass, the new voice's first.
    if (rises && record->fade) start_rise(record->fade);
    record->started = SUCCEEDED(record->source->Start(0));
    return record->started;
}

std::uint64_t engine_samples_played(voice_handle voice) {
    XAUDIO2_VOICE_STATE state = {};
    IXAudio2SourceVoice* source = record_of(voice)->source;
    if (version == xaudio2_version::v27) reinterpret_cast<IXAudio27SourceVoice*>(source)->GetState(&state);
    else source->GetState(&state, 0);
    return state.SamplesPlayed;
}

std::size_t buffers_queued(voice_record* record) {
    XAUDIO2_VOICE_STATE state = {};
    IXAudio2SourceVoice* source = record->source;
    if (version == xaudio2_version::v27) reinterpret_cast<IXAudio27SourceVoice*>(source)->GetState(&state);
    else source->GetState(&state, XAUDIO2_VOICE_NOSAMPLESPLAYED);
    return state.BuffersQueued;
}

// A voice that has taken all its pieces still sounds while its effect's
// line holds their last samples: it counts one piece until they are heard.
std::size_t engine_queued(voice_handle voice) {
    voice_record* record = record_of(voice);
    const std::size_t queued = buffers_queued(record);
    if (queued > 0 || !record->fade || !record->started || fade_line_drained(record->fade)) {
        record->emptied_at = 0;
        return queued;
    }
    const DWORD now = GetTickCount() | 1;
    if (record->emptied_at == 0) record->emptied_at = now;
    return now - record->emptied_at < ramp_gives_up_ms ? 1 : 0;
}

void engine_fade_out(voice_handle voice) {
    voice_record* record = record_of(voice);
    if (record->fading) return;
    record->fading = true;
    record->fade_asked_at = GetTickCount();
    if (record->fade) start_fade(record->fade);
    else record->source->SetVolume(0.0f);
}

bool engine_silent(voice_handle voice) {
    voice_record* record = record_of(voice);
    if (!record->fading) return false;
    DWORD waited = GetTickCount() - record->fade_asked_at;
    if (!record->fade) return waited >= volume_silence_ms;
    // A voice that has played all it had, or never started, is silent
    // without a pass of XAudio2's to say so.
    return fade_has_ended(record->fade) || !record->started || (buffers_queued(record) == 0 && fade_line_drained(record->fade)) ||
           waited >= ramp_gives_up_ms;
}

void engine_set_level(voice_handle voice, int level) {
    voice_record* record = record_of(voice);
    if (record->fade) aim_fade_level(record->fade, level_gain(level));
    else if (!record->fading) record->source->SetVolume(level_gain(level));
}

// XAUDIO2_PLAY_TAILS: the stopped voice's effect goes on running, so that
// the line's samples are heard fading out; the voice keeps its pieces and
// its place (IXAudio2SourceVoice::Stop).
void engine_pause(voice_handle voice) {
    voice_record* record = record_of(voice);
    if (!record->started || record->paused) return;
    if (record->fade) start_pause(record->fade);
    record->paused = SUCCEEDED(record->source->Stop(record->fade ? XAUDIO2_PLAY_TAILS : 0));
}

bool engine_resume(voice_handle voice) {
    voice_record* record = record_of(voice);
    if (!record->started) return engine_play(voice, false);
    if (!record->paused) return true;
    if (record->fade) end_pause(record->fade);
    record->paused = FAILED(record->source->Start(0));
    return !record->paused;
}

void engine_destroy(voice_handle voice) {
    voice_record* record = record_of(voice);
    // XAudio2 holds its own reference on the effect until the voice is gone.
    record->source->DestroyVoice();
    if (record->fade) release_fade_effect(record->fade);
    HeapFree(GetProcessHeap(), 0, record);
}

// The fade as an XAPO of our own. XAudio2 calls Process on its processing
// thread, in place, with the float samples of one pass: no allocation, no
// lock and no system call in it; the player's thread only sets `asked`.
// Wine's XAudio2 wraps a client XAPO for FAudio, which asks for the IXAPO
// of the version it is (IID_IXAPO27 for 2.7), takes in-place processing
// from the registration's flags, frees the registration with CoTaskMemFree
// as XAPOFree does, and pads every pass to its full length.
#include <windows.h>
#include <initguid.h>
#include <objbase.h>
#include <xapo.h>

#include <atomic>
#include <cstring>
#include <new>

#include "fade_effect_win32.h"
#include "fade_ramp.h"

namespace {

// {19058e03-d3ad-4f18-841e-0c74cfca157e}
constexpr CLSID fade_class = {0x19058e03, 0xd3ad, 0x4f18, {0x84, 0x1e, 0x0c, 0x74, 0xcf, 0xca, 0x15, 0x7e}};
// As Microsoft's xapo.h defines it; mingw's leaves it out.
constexpr HRESULT format_unsupported = static_cast<HRESULT>(0x88970001);

bool is_float32(const WAVEFORMATEX* format) {
    if (!format || format->wBitsPerSample != 32) return false;
    if (format->wFormatTag == WAVE_FORMAT_IEEE_FLOAT) return true;
    if (format->wFormatTag != WAVE_FORMAT_EXTENSIBLE || format->cbSize < 22) return false;
    const auto* extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(format);
    static constexpr GUID ieee_float = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    return IsEqualGUID(extensible->SubFormat, ieee_float);
}

// Accepts a format that is float and matches the other side's channels and
// rate; otherwise offers the other side's, allocated as XAPOAlloc does.
HRESULT check_format(const WAVEFORMATEX* other, const WAVEFORMATEX* requested, WAVEFORMATEX** supported) {
    bool fits = is_float32(requested) && other && requested->nChannels == other->nChannels &&
                requested->nSamplesPerSec == other->nSamplesPerSec;
    if (supported) *supported = nullptr;
    if (fits) return S_OK;
    if (supported && is_float32(other)) {
        std::size_t bytes = sizeof(WAVEFORMATEX) + other->cbSize;
        if (auto* copy = static_cast<WAVEFORMATEX*>(CoTaskMemAlloc(bytes))) {
            std::memcpy(copy, other, bytes);
            *supported = copy;
        }
    }
    return format_unsupported;
}

}  // namespace

struct fade_effect final : IXAPO {
    LONG references = 1;
    std::atomic<bool> asked{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> rises{false};  // set before the voice starts
    std::atomic<bool> line_drained{true};  // the line holds nothing to be heard
    std::atomic<float> level_aim{1.0f};  // the gain the level moves to
    std::atomic<bool> paused{false};
    std::atomic<std::uint32_t> pauses{0};  // asked so far, each seen landing or going
    // The processing thread's alone, from LockForProcess on.
    fade_ramp ramp;
    fade_ramp rise;
    level_ramp level;
    hold_line line;
    std::uint32_t frames_per_second = 0;
    std::uint32_t pauses_seen = 0;
    bool fade_begun = false;
    bool level_begun = false;

    void give_back_line() {
        if (line.frames) HeapFree(GetProcessHeap(), 0, line.frames);
        line.frames = nullptr;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, IID_IXAPO) || IsEqualIID(id, IID_IXAPO27)) {
            *object = static_cast<IXAPO*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references)); }
    ULONG STDMETHODCALLTYPE Release() override {
        LONG left = InterlockedDecrement(&references);
        if (left == 0) {
            give_back_line();
            HeapFree(GetProcessHeap(), 0, this);
        }
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE GetRegistrationProperties(XAPO_REGISTRATION_PROPERTIES** properties) override {
        if (!properties) return E_POINTER;
        auto* made = static_cast<XAPO_REGISTRATION_PROPERTIES*>(CoTaskMemAlloc(sizeof(XAPO_REGISTRATION_PROPERTIES)));
        *properties = made;
        if (!made) return E_OUTOFMEMORY;
        std::memset(made, 0, sizeof *made);
        made->clsid = fade_class;
        std::memcpy(made->FriendlyName, L"GaugeSound fade", sizeof L"GaugeSound fade");
        made->MajorVersion = 1;
        made->Flags = XAPO_FLAG_CHANNELS_MUST_MATCH | XAPO_FLAG_FRAMERATE_MUST_MATCH |
                      XAPO_FLAG_BITSPERSAMPLE_MUST_MATCH | XAPO_FLAG_BUFFERCOUNT_MUST_MATCH |
                      XAPO_FLAG_INPLACE_SUPPORTED | XAPO_FLAG_INPLACE_REQUIRED;
        made->MinInputBufferCount = made->MaxInputBufferCount = 1;
        made->MinOutputBufferCount = made->MaxOutputBufferCount = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsInputFormatSupported(const WAVEFORMATEX* output, const WAVEFORMATEX* requested,
                                                     WAVEFORMATEX** supported) override {
        return check_format(output, requested, supported);
    }
    HRESULT STDMETHODCALLTYPE IsOutputFormatSupported(const WAVEFORMATEX* input, const WAVEFORMATEX* requested,
                                                      WAVEFORMATEX** supported) override {
        return check_format(input, requested, supported);
    }
    HRESULT STDMETHODCALLTYPE Initialize(const void*, UINT32) override { return S_OK; }
    // A fade asked for is not undone by a reset: the voice stays on its way out.
    void STDMETHODCALLTYPE Reset() override {}

    HRESULT STDMETHODCALLTYPE LockForProcess(UINT32 input_count, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* input,
                                             UINT32 output_count,
                                             const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* output) override {
        if (input_count != 1 || output_count != 1 || !input || !output) return E_INVALIDARG;
        const WAVEFORMATEX* format = input[0].pFormat;
        if (!is_float32(format) || format->nChannels == 0) return format_unsupported;
        ramp = make_fade_ramp(format->nChannels, format->nSamplesPerSec);
        rise = ramp;
        if (ended.load(std::memory_order_relaxed)) ramp.frames_left = 0;
        frames_per_second = format->nSamplesPerSec;
        // The line, made here where XAudio2 allows allocation, never in a pass.
        give_back_line();
        line = hold_line{};
        line.channels = ramp.channels;
        line.length = ramp.ramp_frames;
        line.frames = static_cast<float*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY,
                                                    hold_line_floats(line.length, line.channels) * sizeof(float)));
        if (!line.frames) return E_OUTOFMEMORY;
        line.scratch = line.frames + std::size_t{line.length} * line.channels;
        return S_OK;
    }
    void STDMETHODCALLTYPE UnlockForProcess() override {}

    void STDMETHODCALLTYPE Process(UINT32, const XAPO_PROCESS_BUFFER_PARAMETERS* input, UINT32,
                                   XAPO_PROCESS_BUFFER_PARAMETERS* output, WINBOOL) override {
        const UINT32 frames = input[0].ValidFrameCount;
        auto* samples = static_cast<float*>(output[0].pBuffer);
        bool silent = input[0].BufferFlags == XAPO_BUFFER_SILENT;
        if (output[0].pBuffer != input[0].pBuffer && !silent)
            std::memcpy(samples, input[0].pBuffer, std::size_t{frames} * ramp.channels * sizeof(float));
        // A silent buffer's contents are not samples; the line takes zeros.
        if (silent) std::memset(samples, 0, std::size_t{frames} * ramp.channels * sizeof(float));
        const bool rising = rises.load(std::memory_order_acquire);
        const bool fading = asked.load(std::memory_order_acquire);
        if (fading && !fade_begun) {
            if (rising) begin_fade(ramp, rise);
            fade_begun = true;
        }
        if (rise.frames_left > 0 && rising) rise_pass(rise, samples, frames, silent);
        // Set before the voice starts, the level holds from its first sample.
        if (!level_begun) level = make_level_ramp(ramp.channels, frames_per_second, level_aim.load());
        level_begun = true;
        aim_level(level, level_aim.load(std::memory_order_acquire));
        level_pass(level, samples, frames);
        if (fading && fade_pass(ramp, samples, frames, silent)) silent = true;
        // A voice stopped where it is gives silence from the next pass,
        // flagged so or not: that pass's zeros tell that the pause landed.
        const std::uint32_t asked_pauses = pauses.load(std::memory_order_acquire);
        const bool pause = paused.load(std::memory_order_acquire) || asked_pauses != pauses_seen;
        if (pause && !silent) silent = all_zero(samples, frames, ramp.channels);
        const hold_state before = line.state;
        const bool out_silent = hold_pass(line, samples, frames, pause, silent);
        if (line.state != hold_state::running || (before == hold_state::running && !silent)) pauses_seen = asked_pauses;
        if (fading && ramp.frames_left == 0 && out_silent && hold_drained(line))
            ended.store(true, std::memory_order_release);
        line_drained.store(hold_drained(line), std::memory_order_release);
        // The line's frames are heard after the voice's own have ended.
        output[0].BufferFlags = out_silent ? XAPO_BUFFER_SILENT : XAPO_BUFFER_VALID;
        output[0].ValidFrameCount = frames;
    }
    UINT32 STDMETHODCALLTYPE CalcInputFrames(UINT32 frames) override { return frames; }
    UINT32 STDMETHODCALLTYPE CalcOutputFrames(UINT32 frames) override { return frames; }
};

fade_effect* make_fade_effect() {
    void* memory = HeapAlloc(GetProcessHeap(), 0, sizeof(fade_effect));
    return memory ? new (memory) fade_effect : nullptr;
}

IUnknown* fade_effect_object(fade_effect* effect) { return effect; }

void start_fade(fade_effect* effect) { effect->asked.store(true, std::memory_order_release); }

void start_rise(fade_effect* effect) { effect->rises.store(true, std::memory_order_release); }

void aim_fade_level(fade_effect* effect, float gain) { effect->level_aim.store(gain, std::memory_order_release); }

void start_pause(fade_effect* effect) {
    effect->pauses.fetch_add(1, std::memory_order_acq_rel);
    effect->paused.store(true, std::memory_order_release);
}

void end_pause(fade_effect* effect) { effect->paused.store(false, std::memory_order_release); }

bool fade_line_drained(const fade_effect* effect) { return effect->line_drained.load(std::memory_order_acquire); }

bool fade_has_ended(const fade_effect* effect) { return effect->ended.load(std::memory_order_acquire); }

void release_fade_effect(fade_effect* effect) { effect->Release(); }

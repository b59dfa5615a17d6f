// The player heard on Windows: what the default output device plays is
// captured through WASAPI loopback while a scenario runs, cut into 10 ms
// windows, each named by the nearest of the scenario's pitches (or quiet),
// and judged as heard_scenarios.py judges Wine's capture: which tones, in
// which order, for how many frames, quiet at the end. A silent stream is
// played beside it, so that the loopback also delivers the quiet, and the
// steps wait for so many frames of it, not for the clock: a busy machine
// runs the mixer and this program at paces of their own.
//   loopback_heard SCENARIO KIT_FOLDER WORK_FOLDER
//   SCENARIO: encodings | rules | load_free | chimebox
// Exit status 0, 1 with "FAILED: ..." or 77 with "SKIP: ..." where there
// is no output device, and under Wine, whose drivers capture no loopback.
#include <windows.h>
#include <initguid.h>
#include <audioclient.h>
#include <mmdeviceapi.h>

#include "under_wine.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int skip_status = 77;
constexpr double once_seconds = 0.3;
constexpr double warm_up_pitch = 200.0;

[[noreturn]] void finish(int status, const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    ExitProcess(status);
}
[[noreturn]] void fail(const std::string& why) { finish(1, "FAILED: " + why); }

double pitch(int i) { return 300.0 + 100.0 * i; }

// --- the sounds ------------------------------------------------------------

struct encoding {
    const char* name;
    unsigned tag, bits;
    bool extensible;
    unsigned channels, rate;
};
const encoding encodings[] = {
    {"pcm8", 1, 8, false, 1, 8000},         {"pcm16", 1, 16, false, 2, 44100},
    {"pcm24", 1, 24, false, 2, 48000},      {"pcm32", 1, 32, false, 1, 96000},
    {"float32", 3, 32, false, 2, 22050},    {"extensible_pcm24", 1, 24, true, 2, 44100},
    {"extensible_float_6ch", 3, 32, true, 6, 48000}, {"pcm16_8ch_192k", 1, 16, true, 8, 192000},
};

void put(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}

void write_tone(const std::wstring& path, double hz, double seconds, const encoding& e = encodings[1]) {
    const unsigned frames = static_cast<unsigned>(seconds * e.rate), block = e.channels * e.bits / 8;
    std::string data;
    for (unsigned n = 0; n < frames; ++n) {
        const double v = 0.8 * std::sin(2 * 3.14159265358979 * hz * n / e.rate);
        std::string one;
        if (e.tag == 3) {
            float f = static_cast<float>(v);
            std::uint32_t bits;
            std::memcpy(&bits, &f, 4);
            put(one, bits, 4);
        } else if (e.bits == 8) {
            put(one, static_cast<std::uint32_t>(std::lround(v * 127) + 128), 1);
        } else {
            const double full = std::ldexp(1.0, static_cast<int>(e.bits) - 1) - 1;
            put(one, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * full))), e.bits / 8);
        }
        for (unsigned c = 0; c < e.channels; ++c) data += one;
    }
    std::string fmt;
    put(fmt, e.extensible ? 0xFFFE : e.tag, 2);
    put(fmt, e.channels, 2);
    put(fmt, e.rate, 4);
    put(fmt, e.rate * block, 4);
    put(fmt, block, 2);
    put(fmt, e.bits, 2);
    if (e.extensible) {
        put(fmt, 22, 2);
        put(fmt, e.bits, 2);
        put(fmt, (1u << e.channels) - 1, 4);
        put(fmt, e.tag, 2);
        fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string file = "WAVEfmt ";
    put(file, static_cast<std::uint32_t>(fmt.size()), 4);
    file += fmt + "data";
    put(file, static_cast<std::uint32_t>(data.size()), 4);
    file += data;
    std::string riff = "RIFF";
    put(riff, static_cast<std::uint32_t>(file.size()), 4);
    riff += file;
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    if (out == INVALID_HANDLE_VALUE || !WriteFile(out, riff.data(), static_cast<DWORD>(riff.size()), &written, nullptr))
        fail("cannot write a sound");
    CloseHandle(out);
}

std::string ansi(const std::wstring& text) {
    char out[MAX_PATH * 2];
    if (!WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out, sizeof out, nullptr, nullptr)) fail("path");
    return out;
}

// --- the capture -------------------------------------------------------------

struct capture {
    IAudioClient* loopback = nullptr;
    IAudioCaptureClient* reader = nullptr;
    IAudioClient* keep_alive = nullptr;
    WAVEFORMATEX* format = nullptr;
    std::vector<float> mono;
    volatile LONG frames = 0;  // of mono, for the other thread
    bool silence_playing = false;
    HANDLE thread = nullptr;
    volatile LONG stop = 0;
};

float sample_at(const BYTE* frame, const WAVEFORMATEX* f, unsigned channel) {
    const bool is_float = f->wFormatTag == WAVE_FORMAT_IEEE_FLOAT ||
        (f->wFormatTag == WAVE_FORMAT_EXTENSIBLE &&
         reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(f)->SubFormat.Data1 == WAVE_FORMAT_IEEE_FLOAT);
    const BYTE* p = frame + channel * (f->wBitsPerSample / 8);
    if (is_float) {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    if (f->wBitsPerSample == 16) return static_cast<float>(*reinterpret_cast<const std::int16_t*>(p)) / 32768.0f;
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return static_cast<float>(v / 2147483648.0);
}

DWORD WINAPI read_capture(void* data) {
    auto* c = static_cast<capture*>(data);
    while (!c->stop) {
        Sleep(5);
        UINT32 packet = 0;
        while (SUCCEEDED(c->reader->GetNextPacketSize(&packet)) && packet > 0) {
            BYTE* frames = nullptr;
            UINT32 count = 0;
            DWORD flags = 0;
            if (FAILED(c->reader->GetBuffer(&frames, &count, &flags, nullptr, nullptr))) break;
            for (UINT32 i = 0; i < count; ++i) {
                float sum = 0;
                if (!(flags & AUDCLNT_BUFFERFLAGS_SILENT))
                    for (unsigned ch = 0; ch < c->format->nChannels; ++ch)
                        sum += sample_at(frames + i * c->format->nBlockAlign, c->format, ch);
                c->mono.push_back(sum / c->format->nChannels);
            }
            c->reader->ReleaseBuffer(count);
            InterlockedExchange(&c->frames, static_cast<LONG>(c->mono.size()));
        }
    }
    return 0;
}

void start_capture(capture& c) {
    if (running_under_wine())
        finish(skip_status, "SKIP (Wine) its drivers capture no loopback; the Wine tests hear the player through ALSA");
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IMMDeviceEnumerator* devices = nullptr;
    IMMDevice* device = nullptr;
    if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                reinterpret_cast<void**>(&devices))) ||
        FAILED(devices->GetDefaultAudioEndpoint(eRender, eConsole, &device)))
        finish(skip_status, "SKIP: no output device");
    if (FAILED(device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&c.loopback))) ||
        FAILED(c.loopback->GetMixFormat(&c.format)) ||
        FAILED(c.loopback->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_LOOPBACK, 10000000, 0, c.format, nullptr)) ||
        FAILED(c.loopback->GetService(__uuidof(IAudioCaptureClient), reinterpret_cast<void**>(&c.reader))))
        finish(skip_status, "SKIP: the default output device offers no loopback capture");
    // Silence played all along, so that the loopback delivers the quiet too.
    IAudioRenderClient* writer = nullptr;
    UINT32 frames = 0;
    BYTE* buffer = nullptr;
    if (SUCCEEDED(device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&c.keep_alive))) &&
        SUCCEEDED(c.keep_alive->Initialize(AUDCLNT_SHAREMODE_SHARED, 0, 10000000, 0, c.format, nullptr)) &&
        SUCCEEDED(c.keep_alive->GetBufferSize(&frames)) &&
        SUCCEEDED(c.keep_alive->GetService(__uuidof(IAudioRenderClient), reinterpret_cast<void**>(&writer))) &&
        SUCCEEDED(writer->GetBuffer(frames, &buffer))) {
        writer->ReleaseBuffer(frames, AUDCLNT_BUFFERFLAGS_SILENT);
        c.silence_playing = SUCCEEDED(c.keep_alive->Start());
    }
    c.loopback->Start();
    c.thread = CreateThread(nullptr, 0, read_capture, &c, 0, nullptr);
}

// Until the loopback has delivered `ms` milliseconds more; a generous
// timeout for a device that stopped. Without the silence beside it the
// loopback may deliver nothing in the quiet: then a wait.
void await_frames(capture& c, unsigned ms) {
    if (!c.silence_playing) {
        Sleep(ms);
        return;
    }
    const LONG from = c.frames, wanted = static_cast<LONG>(ms * (c.format->nSamplesPerSec / 1000));
    const ULONGLONG began = GetTickCount64();
    while (c.frames - from < wanted) {
        if (GetTickCount64() - began > 60000) fail("the loopback delivered too little in 60 s");
        Sleep(5);
    }
}

void stop_capture(capture& c) {
    InterlockedExchange(&c.stop, 1);
    WaitForSingleObject(c.thread, INFINITE);
    c.loopback->Stop();
    if (c.keep_alive) c.keep_alive->Stop();
}

// --- what was heard ------------------------------------------------------------

struct run {
    double label;  // a pitch, 0 for quiet, -1 for anything else
    int windows;
};

std::vector<run> heard(const capture& c, const std::vector<double>& pitches) {
    const unsigned rate = c.format->nSamplesPerSec, window = rate / 100;
    std::vector<double> labels;
    for (std::size_t start = 0; start + window <= c.mono.size(); start += window) {
        double energy = 0;
        for (unsigned i = 0; i < window; ++i) energy += c.mono[start + i] * c.mono[start + i];
        const double rms = std::sqrt(energy / window);
        if (rms < 0.002) {
            labels.push_back(0);
            continue;
        }
        double best = -1, best_amplitude = 0;
        for (double p : pitches) {
            double re = 0, im = 0;
            for (unsigned i = 0; i < window; ++i) {
                const double hann = 0.5 - 0.5 * std::cos(2 * 3.14159265358979 * i / window);
                const double angle = 2 * 3.14159265358979 * p * i / rate;
                re += c.mono[start + i] * hann * std::cos(angle);
                im += c.mono[start + i] * hann * std::sin(angle);
            }
            const double amplitude = 4 * std::sqrt(re * re + im * im) / window;  // Hann: gain 1/2
            if (amplitude > best_amplitude) best_amplitude = amplitude, best = p;
        }
        labels.push_back(best_amplitude > 0.7 * rms * std::sqrt(2.0) ? best : -1);
    }
    std::vector<run> merged;
    for (double label : labels) {
        if (!merged.empty() && merged.back().label == label) ++merged.back().windows;
        else merged.push_back({label, 1});
    }
    std::vector<run> kept;  // runs under 3 windows (edges, fades) join their neighbours
    for (const run& r : merged) {
        if (!kept.empty() && (r.windows < 3 || kept.back().label == r.label)) kept.back().windows += r.windows;
        else kept.push_back(r);
    }
    return kept;
}

struct wanted {
    double label;
    int fewest, most;  // most < 0: no bound
};
constexpr int once_windows = static_cast<int>(once_seconds * 100);
wanted once(double p) { return {p, once_windows - 3, once_windows + 3}; }
constexpr wanted quiet = {0, 1, -1};

std::string describe(const std::vector<run>& runs) {
    std::string out;
    for (const run& r : runs)
        out += (r.label == 0 ? std::string("quiet") : r.label < 0 ? std::string("other") : std::to_string(int(r.label))) +
               " x" + std::to_string(r.windows) + ", ";
    return out;
}

void expect(const capture& c, std::vector<double> pitches, const std::vector<wanted>& expected) {
    pitches.push_back(warm_up_pitch);
    std::vector<run> runs = heard(c, pitches);
    std::printf("heard: %s\n", describe(runs).c_str());
    std::size_t at = 0;
    while (at < runs.size() && (runs[at].label == 0 || runs[at].label == warm_up_pitch)) ++at;
    if (runs.size() - at != expected.size()) fail("not the expected sequence of tones");
    for (const wanted& w : expected) {
        const run& r = runs[at++];
        if (r.label != w.label) fail("not the expected sequence of tones");
        if (r.windows < w.fewest || (w.most >= 0 && r.windows > w.most))
            fail("a tone of " + std::to_string(r.windows) + " windows where " + std::to_string(w.fewest) + " to " +
                 std::to_string(w.most) + " were expected");
    }
}

// --- the scenarios ---------------------------------------------------------------

using play_fn = void(__cdecl*)(const char*, const char*, int);
using stop_fn = void(__cdecl*)(const char*);
using terminate_fn = void(__cdecl*)();

struct player {
    std::wstring dll;
    HMODULE module = nullptr;
    void load() { module = LoadLibraryW(dll.c_str()); if (!module) fail("cannot load GaugeSound.dll"); }
    void free() { FreeLibrary(module); }
    FARPROC entry(const char* name) {
        HMODULE loaded = GetModuleHandleW(dll.c_str());
        if (!loaded) fail("GaugeSound.dll is not loaded");
        return GetProcAddress(loaded, name);
    }
    void play(const std::string& path, const char* name, int mode) {
        reinterpret_cast<play_fn>(reinterpret_cast<void*>(entry("GaugePlaySound")))(path.c_str(), name, mode);
    }
    void stop(const char* name) { reinterpret_cast<stop_fn>(reinterpret_cast<void*>(entry("GaugeStopSound")))(name); }
    void terminate() { reinterpret_cast<terminate_fn>(reinterpret_cast<void*>(entry("TerminateSounds")))(); }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) fail("usage: loopback_heard SCENARIO KIT_FOLDER WORK_FOLDER");
    const std::wstring scenario = argv[1], kit = argv[2], work = argv[3];
    CreateDirectoryW(work.c_str(), nullptr);
    player p{kit + L"\\dist\\GaugeSound.dll"};
    const std::wstring warm_up = work + L"\\warm_up.wav";
    write_tone(warm_up, warm_up_pitch, 0.1);
    auto sound = [&](const std::wstring& name, double hz, const encoding& e = encodings[1]) {
        const std::wstring path = work + L"\\" + name + L".wav";
        write_tone(path, hz, once_seconds, e);
        return ansi(path);
    };

    capture c;
    start_capture(c);
    if (scenario != L"chimebox") {
        p.load();
        p.play(ansi(warm_up), "", 0);
        await_frames(c, 1500);
    }
    if (scenario == L"encodings") {
        std::vector<double> pitches;
        std::vector<wanted> expected;
        for (int i = 0; i < static_cast<int>(std::size(encodings)); ++i) {
            const std::string path = sound(std::wstring(encodings[i].name, encodings[i].name + std::strlen(encodings[i].name)),
                                           pitch(i), encodings[i]);
            p.play(path, "", 0);
            await_frames(c, 700);
            pitches.push_back(pitch(i));
            expected.push_back(once(pitch(i)));
            expected.push_back(quiet);
        }
        stop_capture(c);
        expect(c, pitches, expected);
    } else if (scenario == L"rules") {
        const std::string a = sound(L"a", pitch(0)), b = sound(L"b", pitch(1)), d = sound(L"d", pitch(2));
        p.play(a, "X", 1), await_frames(c, 600);
        p.play(b, "X", 1), await_frames(c, 600);  // replaces a
        p.stop("Y"), p.stop(""), await_frames(c, 400);
        p.stop("X"), await_frames(c, 600);
        p.play(d, "", 1), await_frames(c, 600);
        p.terminate(), await_frames(c, 600);
        p.play(a, "", 0), await_frames(c, 700);
        stop_capture(c);
        expect(c, {pitch(0), pitch(1), pitch(2)},
               {{pitch(0), 20, -1}, {pitch(1), 50, -1}, quiet, {pitch(2), 20, -1}, quiet, once(pitch(0)), quiet});
    } else if (scenario == L"load_free") {
        const std::string a = sound(L"a", pitch(0)), b = sound(L"b", pitch(1));
        p.free();
        for (int i = 0; i < 20; ++i) p.load(), p.play(a, "A", 1), p.free();
        await_frames(c, 800);
        p.load(), p.free(), p.free();  // more frees than loads while a sounds
        await_frames(c, 400);
        p.stop("A"), await_frames(c, 600);
        p.play(b, "", 0), await_frames(c, 700);
        stop_capture(c);
        expect(c, {pitch(0), pitch(1)}, {{pitch(0), 50, -1}, quiet, once(pitch(1)), quiet});
    } else if (scenario == L"chimebox") {
        // The bench with chimebox.gau and the player copied into a folder of
        // their own, whose sound\Veldmark holds the slots' tones.
        const std::wstring folder = work + L"\\chimebox";
        CreateDirectoryW(folder.c_str(), nullptr);
        CreateDirectoryW((folder + L"\\sound").c_str(), nullptr);
        CreateDirectoryW((folder + L"\\sound\\Veldmark").c_str(), nullptr);
        for (int slot = 1; slot <= 4; ++slot)
            write_tone(folder + L"\\sound\\Veldmark\\SND" + std::to_wstring(slot) + L".wav", pitch(slot), once_seconds);
        write_tone(folder + L"\\sound\\Veldmark\\SND5.wav", warm_up_pitch, 0.1);
        if (!CopyFileW((kit + L"\\bin\\gauge_bench.exe").c_str(), (folder + L"\\gauge_bench.exe").c_str(), FALSE) ||
            !CopyFileW((kit + L"\\dist\\GaugeSound.dll").c_str(), (folder + L"\\GaugeSound.dll").c_str(), FALSE))
            fail("cannot copy the bench and the player");
        std::wstring command = L"\"" + folder + L"\\gauge_bench.exe\" \"" + kit +
                               L"\\scenarios\\sound_player\\chimebox_heard.scenario\" \"MODULE=" + kit +
                               L"\\dist\\chimebox.gau\"";
        STARTUPINFOW start = {};
        start.cb = sizeof start;
        PROCESS_INFORMATION process = {};
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &start, &process))
            fail("cannot start the bench");
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD status = 1;
        GetExitCodeProcess(process.hProcess, &status);
        if (status != 0) fail("the bench failed");
        stop_capture(c);
        expect(c, {pitch(1), pitch(2), pitch(3), pitch(4)},
               {once(pitch(1)), quiet, {pitch(2), 50, -1}, quiet, once(pitch(1)), quiet, {pitch(3), 50, -1}, quiet});
    } else {
        fail("unknown scenario");
    }
    finish(0, "PASSED");
}

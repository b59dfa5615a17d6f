// The player heard on Windows: what the default output device plays is
// captured through WASAPI loopback while a scenario of heard_scenarios.txt
// runs (the file the Wine tests read; its format is told at its top), cut
// into 10 ms windows, each named by the nearest of the scenario's pitches
// (or quiet), and judged as heard_scenarios.py judges Wine's capture: which
// tones, in which order, for how many frames, quiet at the end. A silent
// stream is played beside it, so that the loopback also delivers the quiet,
// and the steps wait for so many frames of it, not for the clock: a busy
// machine runs the mixer and this program at paces of their own.
//   loopback_heard SCENARIO KIT_FOLDER WORK_FOLDER
// The scenarios are KIT_FOLDER\scenarios\sound_player\heard_scenarios.txt.
// Exit status 0, 1 with "FAILED: ..." or 77 with "SKIP: ..." where there
// is no output device, and under Wine, whose drivers capture no loopback.
#include <windows.h>
#include <initguid.h>
#include <audioclient.h>
#include <mmdeviceapi.h>

#include "under_wine.h"
#include "wide_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int skip_status = 77;
// Every judged tone this program writes lasts this long; once_windows derives the expected run
// length from it, so the files and the judgement change together.
constexpr double once_seconds = 0.3;
// Lies below pitch(0), which is 300 Hz, so no scenario pitch can be mistaken for the warm-up that
// expect drops.
constexpr double warm_up_pitch = 200.0;

// The flush comes first because ExitProcess does not write out what stdio still buffers, and the
// verdict line would be lost in a pipe. The capture thread ends with the process, so this may be
// called while it runs.
[[noreturn]] void finish(int status, const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    ExitProcess(status);
}
[[noreturn]] void fail(const std::string& why) { finish(1, "FAILED: " + why); }

// Whole hundreds of hertz, so each pitch completes a whole number of waves in a 10 ms window;
// heard relies on that to tell neighbours apart.
double pitch(int i) { return 300.0 + 100.0 * i; }

// --- the sounds ------------------------------------------------------------

struct encoding {
    std::string name;
    // The tag is the WAVE format tag: 1 for integer PCM, 3 for float. write_tone moves it into the
    // sub-format when extensible is set.
    unsigned tag = 1, bits = 16;
    bool extensible = false;
    unsigned channels = 2, rate = 44100;  // the warm-up's and the slots' files
};

struct sound_file {
    std::string file, encoding;
    // An index for pitch(), not hertz: 2 means 500 Hz. The encoding beside it is a name that wmain
    // looks up.
    int pitch;
};

struct scenario {
    std::vector<sound_file> sounds;
    // Empty steps make wmain run the bench instead of driving the player itself.
    std::vector<std::string> steps, expect;
};

std::string read_text(const std::wstring& path) {
    const std::optional<std::string> text = read_wide_file(path);
    if (!text) fail("cannot open heard_scenarios.txt");
    return *text;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    // Without a '#', find gives npos and substr keeps the whole line. The '\r' among the
    // separators below lets files with CRLF line ends read the same.
    const std::string text = line.substr(0, line.find('#'));
    std::size_t at = 0;
    while ((at = text.find_first_not_of(" \t\r", at)) != std::string::npos) {
        const std::size_t end = text.find_first_of(" \t\r", at);
        out.push_back(text.substr(at, end - at));
        // For the last word end is npos, and a search from npos finds nothing, which ends the
        // loop.
        at = end;
    }
    return out;
}

unsigned number(const std::string& text) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    // The whole word must be consumed: "12x" stops at the x and fails. An empty word needs its own
    // test, since strtoul then leaves end at the terminating zero, as after a good number.
    if (text.empty() || *end) fail("heard_scenarios.txt: not a number: " + text);
    return static_cast<unsigned>(value);
}

// The encodings of the file and its scenario `name`.
void read_scenarios(const std::wstring& path, const std::string& name, std::vector<encoding>& encodings,
                    scenario& wanted) {
    // One pass over the file: encodings are collected wherever they stand, while sounds, steps and
    // expectations are kept only between the wanted scenario's record and the next scenario
    // record. A record with a wrong number of fields falls through to the failure at the end of
    // the chain.
    const std::string text = read_text(path);
    bool found = false, in_wanted = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // A last line without a newline ends at the text's end; at then becomes size + 1 and the
        // loop stops.
        if (end == std::string::npos) end = text.size();
        const std::vector<std::string> f = fields(text.substr(at, end - at));
        at = end + 1;
        if (f.empty()) continue;
        if (f[0] == "encoding" && f.size() == 7) {
            encodings.push_back({f[1], number(f[2]), number(f[3]), f[4] == "1", number(f[5]), number(f[6])});
        } else if (f[0] == "scenario" && f.size() == 2) {
            in_wanted = f[1] == name;
            found = found || in_wanted;
        } else if (f[0] == "sound" && f.size() == 4) {
            // The record's order is file, pitch, encoding, which differs from the order of the
            // struct's members.
            if (in_wanted) wanted.sounds.push_back({f[1], f[3], static_cast<int>(number(f[2]))});
        } else if (f[0] == "steps" || f[0] == "expect") {
            // Appends, so a long list may be spread over several records; begin() + 1 leaves out
            // the record's own keyword.
            if (in_wanted) (f[0] == "steps" ? wanted.steps : wanted.expect).insert(
                (f[0] == "steps" ? wanted.steps : wanted.expect).end(), f.begin() + 1, f.end());
        } else {
            fail("heard_scenarios.txt: unknown record " + f[0]);
        }
    }
    if (!found) fail("no scenario " + name + " in heard_scenarios.txt");
}

// Little-endian, as WAVE files need: 0x1234 in 2 bytes becomes 34 12. Higher bytes of v are
// dropped, which also cuts a negative sample to its width.
void put(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}

// Builds the whole file in memory, because both size fields precede the data they count. With the
// default encoding 0.3 s gives 13230 frames of 4 bytes, so 52920 bytes of data.
void write_tone(const std::wstring& path, double hz, double seconds, const encoding& e = {}) {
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
            // 8-bit WAVE samples are unsigned around 128: the peak is 102 + 128 = 230, the trough
            // 26.
            put(one, static_cast<std::uint32_t>(std::lround(v * 127) + 128), 1);
        } else {
            // The largest positive sample, 32767 for 16 bits. ldexp works in double, so 32 bits do
            // not overflow either.
            const double full = std::ldexp(1.0, static_cast<int>(e.bits) - 1) - 1;
            put(one, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * full))), e.bits / 8);
        }
        // Each channel carries the same sample, so the channels add up in phase when read_capture
        // averages them.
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
        // 22 more bytes follow: 2 for the valid bits, 4 for the channel mask and 16 for the
        // sub-format. The mask sets one bit per channel, 3 for stereo.
        put(fmt, 22, 2);
        put(fmt, e.bits, 2);
        put(fmt, (1u << e.channels) - 1, 4);
        put(fmt, e.tag, 2);
        // The length is given explicitly because the text contains zero bytes, at the first of
        // which a plain C string would end.
        fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string file = "WAVEfmt ";
    put(file, static_cast<std::uint32_t>(fmt.size()), 4);
    file += fmt + "data";
    put(file, static_cast<std::uint32_t>(data.size()), 4);
    file += data;
    std::string riff = "RIFF";
    // The RIFF size counts everything after itself: for a plain format 36 bytes of headers plus
    // the data, 52956 in the example of 52920.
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
    // The -1 includes the terminating zero in the conversion, so out can be returned as a C
    // string. The player's entry points take narrow paths.
    if (!WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out, sizeof out, nullptr, nullptr)) fail("path");
    return out;
}

// --- the capture -------------------------------------------------------------

struct capture {
    IAudioClient* loopback = nullptr;
    IAudioCaptureClient* reader = nullptr;
    IAudioClient* keep_alive = nullptr;
    WAVEFORMATEX* format = nullptr;
    // Only the reader thread touches this while it runs, since growing may move the storage.
    // Others watch frames and read mono after stop_capture.
    std::vector<float> mono;
    volatile LONG frames = 0;  // of mono, for the other thread
    bool silence_playing = false;
    HANDLE thread = nullptr;
    volatile LONG stop = 0;
};

// One sample scaled to -1..1. In an extensible format the real tag is in the first field of the
// sub-format. What is neither float nor 16-bit is read as a 32-bit integer.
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
        // Polling suffices: the loopback buffer is asked for with one second of room, and the
        // inner loop drains all packets that have gathered.
        Sleep(5);
        UINT32 packet = 0;
        while (SUCCEEDED(c->reader->GetNextPacketSize(&packet)) && packet > 0) {
            BYTE* frames = nullptr;
            UINT32 count = 0;
            DWORD flags = 0;
            if (FAILED(c->reader->GetBuffer(&frames, &count, &flags, nullptr, nullptr))) break;
            for (UINT32 i = 0; i < count; ++i) {
                // A packet flagged silent has no meaningful data, but its frames are still
                // appended as zeros; leaving them out would shorten the quiet and the time
                // await_frames counts.
                float sum = 0;
                if (!(flags & AUDCLNT_BUFFERFLAGS_SILENT))
                    for (unsigned ch = 0; ch < c->format->nChannels; ++ch)
                        sum += sample_at(frames + i * c->format->nBlockAlign, c->format, ch);
                c->mono.push_back(sum / c->format->nChannels);
            }
            c->reader->ReleaseBuffer(count);
            // Published only after the whole packet is in mono, so the count never runs ahead of
            // the samples.
            InterlockedExchange(&c->frames, static_cast<LONG>(c->mono.size()));
        }
    }
    return 0;
}

// Anything missing on the machine ends in a skip, not a failure. The order matters: the reader
// thread starts last, because it uses the reader and the format at once.
void start_capture(capture& c) {
    if (running_under_wine())
        finish(skip_status, "SKIP (Wine) its drivers capture no loopback; the Wine tests hear the player through ALSA");
    // Multithreaded, because the reader thread uses the interfaces obtained here without
    // initializing COM itself.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IMMDeviceEnumerator* devices = nullptr;
    IMMDevice* device = nullptr;
    if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                reinterpret_cast<void**>(&devices))) ||
        FAILED(devices->GetDefaultAudioEndpoint(eRender, eConsole, &device)))
        finish(skip_status, "SKIP: no output device");
    // A loopback client is opened on the output device itself, in the format its mixer uses. The
    // duration is in units of 100 ns, so 10000000 is one second.
    if (FAILED(device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&c.loopback))) ||
        FAILED(c.loopback->GetMixFormat(&c.format)) ||
        FAILED(c.loopback->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_LOOPBACK, 10000000, 0, c.format, nullptr)) ||
        FAILED(c.loopback->GetService(__uuidof(IAudioCaptureClient), reinterpret_cast<void**>(&c.reader))))
        finish(skip_status, "SKIP: the default output device offers no loopback capture");
    // Silence played all along, so that the loopback delivers the quiet too.
    IAudioRenderClient* writer = nullptr;
    UINT32 frames = 0;
    BYTE* buffer = nullptr;
    // A failure anywhere in this chain does not stop the capture: silence_playing stays false and
    // await_frames falls back to the clock.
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
    // Counts from the frames already delivered, so only new ones satisfy the wait. The rate is
    // divided first: 1500 ms is 72000 frames at 48000 Hz, and 66000 at 44100 Hz, slightly under
    // the exact 66150.
    const LONG from = c.frames, wanted = static_cast<LONG>(ms * (c.format->nSamplesPerSec / 1000));
    const ULONGLONG began = GetTickCount64();
    while (c.frames - from < wanted) {
        if (GetTickCount64() - began > 60000) fail("the loopback delivered too little in 60 s");
        Sleep(5);
    }
}

void stop_capture(capture& c) {
    InterlockedExchange(&c.stop, 1);
    // After this join nothing appends to mono any more, so expect may read it. Stopping the
    // streams earlier would let the reader work on a stopped client.
    WaitForSingleObject(c.thread, INFINITE);
    c.loopback->Stop();
    if (c.keep_alive) c.keep_alive->Stop();
}

// --- what was heard ------------------------------------------------------------

struct run {
    double label;  // a pitch, 0 for quiet, -1 for anything else
    int windows;
};

// Names each 10 ms window by its strongest listed pitch, then merges equal neighbours into runs. A
// partial window at the end is ignored.
std::vector<run> heard(const capture& c, const std::vector<double>& pitches) {
    const unsigned rate = c.format->nSamplesPerSec, window = rate / 100;
    std::vector<double> labels;
    for (std::size_t start = 0; start + window <= c.mono.size(); start += window) {
        double energy = 0;
        for (unsigned i = 0; i < window; ++i) energy += c.mono[start + i] * c.mono[start + i];
        const double rms = std::sqrt(energy / window);
        // Quiet is decided by level before any pitch is tried, so faint noise is not given a
        // tone's name.
        if (rms < 0.002) {
            labels.push_back(0);
            continue;
        }
        double best = -1, best_amplitude = 0;
        for (double p : pitches) {
            double re = 0, im = 0;
            for (unsigned i = 0; i < window; ++i) {
                // The Hann weighting fades the window's edges, which keeps a tone from leaking
                // into distant pitches.
                const double hann = 0.5 - 0.5 * std::cos(2 * 3.14159265358979 * i / window);
                const double angle = 2 * 3.14159265358979 * p * i / rate;
                re += c.mono[start + i] * hann * std::cos(angle);
                im += c.mono[start + i] * hann * std::sin(angle);
            }
            const double amplitude = 4 * std::sqrt(re * re + im * im) / window;  // Hann: gain 1/2
            // Strictly greater, so a pitch listed twice, as wmain may do, changes nothing.
            if (amplitude > best_amplitude) best_amplitude = amplitude, best = p;
        }
        // A pure tone's amplitude is its rms times the root of 2, so the best pitch must explain
        // 70 % of the level. A tone 100 Hz beside a listed pitch reaches only about half there and
        // becomes -1, as does a mixture of two equally loud tones.
        labels.push_back(best_amplitude > 0.7 * rms * std::sqrt(2.0) ? best : -1);
    }
    std::vector<run> merged;
    for (double label : labels) {
        if (!merged.empty() && merged.back().label == label) ++merged.back().windows;
        else merged.push_back({label, 1});
    }
    // For example 400 Hz x30, other x2, quiet x50 becomes 400 Hz x32, quiet x50. A short
    // disturbance inside a tone is absorbed too, and the tone's second part then joins the first.
    // The very first run is kept however short.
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
// 0.3 s is 30 windows, so once accepts 27 to 33: room for edges that fall inside a window and for
// short runs joined on.
constexpr int once_windows = static_cast<int>(once_seconds * 100);
wanted once(double p) { return {p, once_windows - 3, once_windows + 3}; }
constexpr wanted quiet = {0, 1, -1};

// An expect record: quiet, once:P or P:FEWEST:MOST (MOST empty: no bound).
std::vector<wanted> expected_runs(const std::vector<std::string>& record) {
    std::vector<wanted> out;
    for (const std::string& r : record) {
        if (r == "quiet") {
            out.push_back(quiet);
        } else if (r.rfind("once:", 0) == 0) {
            out.push_back(once(pitch(static_cast<int>(number(r.substr(5))))));
        } else {
            // "2:10:" means 500 Hz for at least 10 windows without an upper bound. With no colon
            // at all, first + 1 wraps to 0, the second search finds nothing either, and the record
            // is refused.
            const std::size_t first = r.find(':'), second = r.find(':', first + 1);
            if (second == std::string::npos) fail("heard_scenarios.txt: not a run: " + r);
            const std::string most = r.substr(second + 1);
            out.push_back({pitch(static_cast<int>(number(r.substr(0, first)))),
                           static_cast<int>(number(r.substr(first + 1, second - first - 1))),
                           most.empty() ? -1 : static_cast<int>(number(most))});
        }
    }
    return out;
}

std::string describe(const std::vector<run>& runs) {
    std::string out;
    for (const run& r : runs)
        out += (r.label == 0 ? std::string("quiet") : r.label < 0 ? std::string("other") : std::to_string(int(r.label))) +
               " x" + std::to_string(r.windows) + ", ";
    return out;
}

void expect(const capture& c, std::vector<double> pitches, const std::vector<wanted>& expected) {
    // The warm-up must be a known pitch, or its windows would be labelled -1 and not be skipped
    // below.
    pitches.push_back(warm_up_pitch);
    std::vector<run> runs = heard(c, pitches);
    std::printf("heard: %s\n", describe(runs).c_str());
    // Leading quiet and warm-up are dropped, so an expect record has to begin with a tone. Later
    // quiet counts as a run and must be listed.
    std::size_t at = 0;
    while (at < runs.size() && (runs[at].label == 0 || runs[at].label == warm_up_pitch)) ++at;
    // Checked before the comparison, which steps through runs without testing for their end.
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
    // Asks Windows for the DLL at each call, since module keeps its old value after free.
    // GetModuleHandleW adds no reference, so calls do not disturb the balance of load and free.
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

// The scenario file's words are taken as UTF-8, while ansi converts finished paths to the system's
// code page for the player.
std::wstring wide(const std::string& text) {
    wchar_t out[MAX_PATH * 2];
    if (!MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out, MAX_PATH * 2)) fail("path");
    return out;
}

// The steps of player_host that a scenario of the file takes, the paths
// in WORK_FOLDER.
void run_steps(player& p, capture& c, const std::vector<std::string>& steps, const std::wstring& work) {
    auto arg = [&](std::size_t i) -> const std::string& {
        if (i >= steps.size()) fail("heard_scenarios.txt: a step without its arguments");
        return steps[i];
    };
    // A "-" stands for the empty name, because fields cannot yield an empty word.
    auto name = [&](std::size_t i) { return arg(i) == "-" ? std::string() : arg(i); };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string& step = steps[i];
        // Each step moves i over its own arguments, and the loop's ++i then reaches the next step.
        if (step == "load") p.load();
        else if (step == "free") p.free();
        else if (step == "terminate") p.terminate();
        else if (step == "stop") p.stop(name(++i).c_str());
        else if (step == "heard") await_frames(c, number(arg(++i)));
        else if (step == "play") {
            // Takes file, name and mode, for example "play a.wav horn 1". They are read relative
            // to i, which moves only afterwards.
            const std::string path = ansi(work + L"\\" + wide(arg(i + 1)));
            p.play(path, name(i + 2).c_str(), static_cast<int>(number(arg(i + 3))));
            i += 3;
        } else {
            fail("heard_scenarios.txt: a step the kit does not take: " + step);
        }
    }
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) fail("usage: loopback_heard SCENARIO KIT_FOLDER WORK_FOLDER");
    const std::wstring kit = argv[2], work = argv[3];
    char name[256];
    if (!WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, name, sizeof name, nullptr, nullptr)) fail("scenario name");
    std::vector<encoding> encodings;
    scenario s;
    read_scenarios(kit + L"\\scenarios\\sound_player\\heard_scenarios.txt", name, encodings, s);
    // The results are not tested: the folder may exist from an earlier run, and if it is missing
    // write_tone fails.
    CreateDirectoryW(work.c_str(), nullptr);
    CreateDirectoryW((work + L"\\sound").c_str(), nullptr);
    std::vector<double> pitches;
    for (const sound_file& file : s.sounds) {
        const encoding* e = nullptr;
        for (const encoding& known : encodings)
            if (known.name == file.encoding) e = &known;
        if (!e) fail("heard_scenarios.txt: no encoding " + file.encoding);
        write_tone(work + L"\\sound\\" + wide(file.file) + L".wav", pitch(file.pitch), once_seconds, *e);
        pitches.push_back(pitch(file.pitch));
    }
    // Parsed before the capture starts, so a malformed record fails without anything being played.
    const std::vector<wanted> expected = expected_runs(s.expect);
    // Expected pitches are listed even if no sound record names them; heard can label only pitches
    // it is given.
    for (const wanted& w : expected)
        if (w.label != 0) pitches.push_back(w.label);

    player p{kit + L"\\dist\\GaugeSound.dll"};
    capture c;
    start_capture(c);
    if (!s.steps.empty()) {
        // The warm-up, as player_host's runs have it: the engine's start is
        // not judged, and the scenario begins with the player freed.
        const std::wstring warm_up = work + L"\\warm_up.wav";
        write_tone(warm_up, warm_up_pitch, 0.1);
        p.load();
        p.play(ansi(warm_up), "", 0);
        // Covers the 0.1 s tone and the quiet after it, so the tone is over before the player is
        // freed.
        await_frames(c, 1500);
        p.free();
        run_steps(p, c, s.steps, work);
    } else {
        // chimebox.gau on the bench, copied with the player into a folder of
        // their own, whose sound\Veldmark holds the slots' tones.
        const std::wstring folder = work + L"\\chimebox";
        CreateDirectoryW(folder.c_str(), nullptr);
        CreateDirectoryW((folder + L"\\sound").c_str(), nullptr);
        CreateDirectoryW((folder + L"\\sound\\Veldmark").c_str(), nullptr);
        for (int slot = 1; slot <= 4; ++slot) {
            // Slots 1 to 4 sound at 400 to 700 Hz, so the capture shows which slot was played.
            write_tone(folder + L"\\sound\\Veldmark\\SND" + std::to_wstring(slot) + L".wav", pitch(slot), once_seconds);
            pitches.push_back(pitch(slot));
        }
        // Slot 5 gets the warm-up's pitch: expect drops it before the first judged tone, but
        // played later it counts as a run.
        write_tone(folder + L"\\sound\\Veldmark\\SND5.wav", warm_up_pitch, 0.1);
        // FALSE lets the copies replace those of an earlier run.
        if (!CopyFileW((kit + L"\\bin\\gauge_bench.exe").c_str(), (folder + L"\\gauge_bench.exe").c_str(), FALSE) ||
            !CopyFileW((kit + L"\\dist\\GaugeSound.dll").c_str(), (folder + L"\\GaugeSound.dll").c_str(), FALSE))
            fail("cannot copy the bench and the player");
        // The paths are quoted because they may contain spaces. The string is not const, since
        // CreateProcessW may write into its command line.
        std::wstring command = L"\"" + folder + L"\\gauge_bench.exe\" \"" + kit +
                               L"\\scenarios\\sound_player\\chimebox_heard.scenario\" \"MODULE=" + kit +
                               L"\\dist\\chimebox.gau\"";
        STARTUPINFOW start = {};
        start.cb = sizeof start;
        PROCESS_INFORMATION process = {};
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &start, &process))
            fail("cannot start the bench");
        WaitForSingleObject(process.hProcess, INFINITE);
        // Starts as a failure, so an exit code that cannot be read is not taken for success.
        DWORD status = 1;
        GetExitCodeProcess(process.hProcess, &status);
        if (status != 0) fail("the bench failed");
    }
    // Must come before expect, which reads mono without any lock.
    stop_capture(c);
    expect(c, pitches, expected);
    finish(0, "PASSED");
}

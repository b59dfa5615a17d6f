// Measures GaugeSound.dll under Wine (or Windows) and the floor it is held
// against, XAudio2 driven directly. One measurement a run; a JSON line on
// standard output. The run's folder holds the capture of the default device
// (bench_capture.h), which paces every wait on sound.
//   player_bench calls  DLL SMALL_WAV LARGE_WAV...  the exports' cost: repeated calls on
//                                                  a cached file, and the first play of
//                                                  each large file
//   player_bench cpu    DLL WAV VOICES SECONDS      CPU time a second with VOICES repeating
//   player_bench floor  WAV VOICES SECONDS          the same voices through XAudio2 itself
//   player_bench threads DLL WAV                    threads before any call, while WAV
//                                                  repeats, and once the engine has gone
//   player_bench memory DLL WARM_WAV WAV...         peak memory while each WAV plays once
//   player_bench stream DLL WARM_WAV BIG_WAV SECONDS peak memory while BIG_WAV plays
//   player_bench stream_cpu DLL KEPT_WAV BIG_WAV SECONDS  CPU time a second with both repeating
//   player_bench stop   DLL LOOP_WAV LARGE_WAV...   a loop stopped while each large file loads
//   player_bench cycle  DLL WAV ROUNDS              a first play that makes the engine
//                                                  against one while it runs, means
#include <windows.h>
#include <xaudio2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_capture.h"
#include "bench_wav.h"
#include "process_figures.h"
#include "process_memory.h"

namespace {

using play_fn = void(__cdecl*)(const char*, const char*, int);
using stop_fn = void(__cdecl*)(const char*);
using terminate_fn = void(__cdecl*)();

struct player {
    play_fn play;
    stop_fn stop;
    terminate_fn terminate;
};

[[noreturn]] void fail(const char* why) {
    std::printf("FAILED: %s\n", why);
    std::fflush(stdout);
    ExitProcess(1);
}

player load_player(const char* dll) {
    HMODULE module = LoadLibraryA(dll);
    if (!module) fail("cannot load the player");
    return {reinterpret_cast<play_fn>(reinterpret_cast<void*>(GetProcAddress(module, "GaugePlaySound"))),
            reinterpret_cast<stop_fn>(reinterpret_cast<void*>(GetProcAddress(module, "GaugeStopSound"))),
            reinterpret_cast<terminate_fn>(reinterpret_cast<void*>(GetProcAddress(module, "TerminateSounds")))};
}

// A name of the form V12, built without std::string's operator+ (which
// g++ 12 warns about falsely at -O2).
std::string numbered(char letter, int i) {
    char name[16];
    std::snprintf(name, sizeof name, "%c%d", letter, i);
    return name;
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return sum / static_cast<double>(v.size());
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string read_file(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) fail("cannot open a sound");
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD got = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    return bytes;
}

bench_wav wav_of(const std::string& file) {
    bench_wav wav;
    if (!find_wav_chunks(file, wav)) fail("a sound without fmt and data");
    return wav;
}

// Plays a sound once and returns once it has been heard and the device has
// run on a little: the engine is made and settled.
void start_engine(const player& p, const char* wav) {
    std::uint64_t heard = 0;
    p.play(wav, "warm", 0);
    if (!wait_sound_after(0, 20000, heard)) fail("the warm-up was never heard");
    if (!wait_capture_past(heard, 500 * capture_bytes_per_ms, 20000)) fail("the device stopped");
}

int calls(int argc, char** argv) {
    player p = load_player(argv[2]);
    const char* small = argv[3];
    // The engine is made and the small file read before the timed calls.
    start_engine(p, small);
    std::vector<double> cached;
    for (int i = 0; i < 2000; ++i) {
        double start = now_us();
        if (i % 2 == 0) p.play(small, "B", 1);
        else p.stop("B");
        cached.push_back(now_us() - start);
        if (i % 50 == 0) Sleep(1);
    }
    std::vector<double> first;
    for (int i = 4; i < argc; ++i) {
        double start = now_us();
        p.play(argv[i], "L", 1);
        first.push_back(now_us() - start);
        Sleep(300);
    }
    p.terminate();
    Sleep(200);
    std::printf("{\"cached_median_us\": %.2f, \"cached_worst_us\": %.2f, \"first_large_median_us\": %.2f, "
                "\"first_large_worst_us\": %.2f, \"cached_calls\": %zu, \"large_files\": %zu}\n",
                median(cached), *std::max_element(cached.begin(), cached.end()), median(first),
                *std::max_element(first.begin(), first.end()), cached.size(), first.size());
    return 0;
}

double cpu_a_second(int seconds) {
    double cpu_start = process_cpu_ms(), wall_start = now_us();
    Sleep(static_cast<DWORD>(seconds * 1000));
    return (process_cpu_ms() - cpu_start) / ((now_us() - wall_start) / 1e6);
}

int cpu(char** argv) {
    player p = load_player(argv[2]);
    int voices = std::atoi(argv[4]);
    for (int i = 0; i < voices; ++i) p.play(argv[3], numbered('V', i).c_str(), 1);
    std::uint64_t heard = 0;
    if (!wait_sound_after(0, 20000, heard)) fail("the voices were never heard");
    Sleep(1000);  // every voice started and the engine settled
    std::printf("{\"voices\": %d, \"cpu_ms_per_s\": %.2f}\n", voices, cpu_a_second(std::atoi(argv[5])));
    p.terminate();
    return 0;
}

// XAudio2 2.9 (else 2.8) on one processor, as the player makes it.
int floor(char** argv) {
    const std::string file = read_file(argv[2]);
    const bench_wav wav = wav_of(file);
    const int threads_before = process_thread_count();
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    HMODULE library = LoadLibraryW(L"xaudio2_9.dll");
    if (!library) library = LoadLibraryW(L"xaudio2_8.dll");
    if (!library) fail("no XAudio2");
    auto create = reinterpret_cast<HRESULT(WINAPI*)(IXAudio2**, UINT32, XAUDIO2_PROCESSOR)>(
        reinterpret_cast<void*>(GetProcAddress(library, "XAudio2Create")));
    IXAudio2* engine = nullptr;
    IXAudio2MasteringVoice* master = nullptr;
    if (!create || FAILED(create(&engine, 0, Processor1)) || FAILED(engine->CreateMasteringVoice(&master)))
        fail("no engine");
    int voices = std::atoi(argv[3]);
    std::vector<IXAudio2SourceVoice*> sources;
    for (int i = 0; i < voices; ++i) {
        IXAudio2SourceVoice* source = nullptr;
        if (FAILED(engine->CreateSourceVoice(&source, reinterpret_cast<const WAVEFORMATEX*>(wav.format))))
            fail("no voice");
        XAUDIO2_BUFFER buffer = {};
        buffer.Flags = XAUDIO2_END_OF_STREAM;
        buffer.AudioBytes = static_cast<UINT32>(wav.data_bytes);
        buffer.pAudioData = reinterpret_cast<const BYTE*>(file.data()) + wav.data_offset;
        buffer.LoopCount = XAUDIO2_LOOP_INFINITE;
        source->SubmitSourceBuffer(&buffer);
        source->Start(0);
        sources.push_back(source);
    }
    std::uint64_t heard = 0;
    if (!wait_sound_after(0, 20000, heard)) fail("the voices were never heard");
    Sleep(1000);
    const int threads_playing = process_thread_count();
    const double cpu = cpu_a_second(std::atoi(argv[4]));
    for (IXAudio2SourceVoice* source : sources) source->DestroyVoice();
    master->DestroyVoice();
    engine->Release();
    std::printf("{\"voices\": %d, \"cpu_ms_per_s\": %.2f, \"threads_before\": %d, \"threads_playing\": %d}\n",
                voices, cpu, threads_before, threads_playing);
    return 0;
}

int threads(char** argv) {
    player p = load_player(argv[2]);
    const int before = process_thread_count();
    std::uint64_t heard = 0;
    p.play(argv[3], "T", 1);
    if (!wait_sound_after(0, 20000, heard)) fail("the voice was never heard");
    if (!wait_capture_past(heard, 300 * capture_bytes_per_ms, 20000)) fail("the device stopped");
    const int playing = process_thread_count();
    p.stop("T");
    // The engine is gone once the device no longer grows the capture; its
    // threads may take a moment more to end.
    if (!wait_capture_still(500, 30000)) fail("the engine never went");
    int after = process_thread_count();
    for (int i = 0; i < 100 && after > before; ++i) {
        Sleep(30);
        after = process_thread_count();
    }
    std::printf("{\"before\": %d, \"playing\": %d, \"after_quiet\": %d}\n", before, playing, after);
    return 0;
}

// Memory above the host as it was idle, with the engine running: the
// private bytes at their peak and at the end, and the resident peak.
// The watching thread is made first, so that its own stack is part of the
// idle host.
struct memory_watch {
    private_peak peak;
    std::size_t private_idle = 0;
    std::size_t resident_idle = 0;
    memory_watch() {
        start_private_peak(peak);
        Sleep(50);
        private_idle = private_bytes();
        resident_idle = working_set_bytes();
        peak.peak = private_idle;
    }
    void print(const char* what, double decoded) {
        const double peak_private = static_cast<double>(stop_private_peak(peak)) - private_idle;
        const double end_private = static_cast<double>(private_bytes()) - private_idle;
        const double peak_resident = static_cast<double>(peak_working_set_bytes()) - resident_idle;
        std::printf("{\"what\": \"%s\", \"decoded_bytes\": %.0f, \"peak_private_bytes\": %.0f, "
                    "\"end_private_bytes\": %.0f, \"peak_resident_bytes\": %.0f}\n",
                    what, decoded, peak_private, end_private, peak_resident);
    }
};

int memory(int argc, char** argv) {
    player p = load_player(argv[2]);
    double decoded = 0;
    for (int i = 4; i < argc; ++i) decoded += static_cast<double>(wav_of(read_file(argv[i])).data_bytes);
    start_engine(p, argv[3]);
    memory_watch watch;
    for (int i = 4; i < argc; ++i) {
        const std::uint64_t at = capture_bytes();
        p.play(argv[i], numbered('M', i).c_str(), 0);
        if (!wait_capture_past(at, 30 * capture_bytes_per_ms, 20000)) fail("the device stopped");
    }
    // Every sound has played to its end.
    if (!wait_capture_past(capture_bytes(), 1000 * capture_bytes_per_ms, 20000)) fail("the device stopped");
    watch.print("sounds", decoded);
    p.terminate();
    return 0;
}

int stream(char** argv) {
    player p = load_player(argv[2]);
    start_engine(p, argv[3]);
    memory_watch watch;
    const std::uint64_t at = capture_bytes();
    p.play(argv[4], "S", 0);
    if (!wait_capture_past(at, std::atoi(argv[5]) * 1000ull * capture_bytes_per_ms, 120000))
        fail("the device stopped");
    watch.print("stream", 0);
    p.stop("S");
    if (!wait_capture_past(capture_bytes(), 200 * capture_bytes_per_ms, 20000)) fail("the device stopped");
    p.terminate();
    return 0;
}

int stream_cpu(char** argv) {
    player p = load_player(argv[2]);
    std::uint64_t heard = 0;
    p.play(argv[3], "K", 1);
    p.play(argv[4], "S", 1);
    if (!wait_sound_after(0, 20000, heard)) fail("nothing was heard");
    // Past the first read of the large file, whatever the player does with it.
    if (!wait_capture_past(heard, 3000 * capture_bytes_per_ms, 60000)) fail("the device stopped");
    std::printf("{\"cpu_ms_per_s\": %.2f}\n", cpu_a_second(std::atoi(argv[5])));
    p.terminate();
    return 0;
}

// Each large file is asked for under its own name while the loop sounds;
// 100 ms of capture later the loop is stopped. Gives where the capture was
// at each play and stop call; the run's judge finds the loop's silence
// after the stop, and when the large file began to sound.
int stop(int argc, char** argv) {
    player p = load_player(argv[2]);
    std::string stops, plays;
    for (int i = 4; i < argc; ++i) {
        std::uint64_t heard = 0;
        p.play(argv[3], "A", 1);
        if (!wait_sound_after(capture_bytes(), 20000, heard)) fail("the loop was never heard");
        if (!wait_capture_past(heard, 300 * capture_bytes_per_ms, 20000)) fail("the device stopped");
        const std::uint64_t asked_at = capture_bytes();
        p.play(argv[i], "L", 0);
        if (!wait_capture_past(capture_bytes(), 100 * capture_bytes_per_ms, 20000)) fail("the device stopped");
        const std::uint64_t stopped_at = capture_bytes();
        p.stop("A");
        if (!wait_capture_past(stopped_at, 2000 * capture_bytes_per_ms, 60000)) fail("the device stopped");
        p.stop("L");
        if (!wait_capture_past(capture_bytes(), 300 * capture_bytes_per_ms, 20000)) fail("the device stopped");
        if (!stops.empty()) stops += ", ", plays += ", ";
        stops += std::to_string(stopped_at);
        plays += std::to_string(asked_at);
    }
    std::printf("{\"play_positions\": [%s], \"stop_positions\": [%s]}\n", plays.c_str(), stops.c_str());
    p.terminate();
    return 0;
}

struct first_sound {
    double ms;      // from the call to the sound in the capture
    double cpu_ms;  // the process's CPU time in the second from the call
};

first_sound play_and_watch(const player& p, const char* wav) {
    const std::uint64_t at = capture_bytes();
    const double cpu_start = process_cpu_ms(), start = now_us();
    p.play(wav, "C", 0);
    std::uint64_t heard = 0;
    if (!wait_sound_after(at, 20000, heard)) fail("the sound was never heard");
    const double ms = (now_us() - start) / 1000;
    if (ms < 1000) Sleep(static_cast<DWORD>(1000 - ms));
    return {ms, process_cpu_ms() - cpu_start};
}

int cycle(char** argv) {
    player p = load_player(argv[2]);
    start_engine(p, argv[3]);
    std::vector<double> cold_ms, cold_cpu, warm_ms, warm_cpu;
    for (int round = std::atoi(argv[4]); round > 0; --round) {
        if (!wait_capture_still(500, 30000)) fail("the engine never went");
        Sleep(300);
        const first_sound cold = play_and_watch(p, argv[3]);
        if (!wait_capture_past(capture_bytes(), 300 * capture_bytes_per_ms, 20000)) fail("the device stopped");
        const first_sound warm = play_and_watch(p, argv[3]);
        cold_ms.push_back(cold.ms);
        cold_cpu.push_back(cold.cpu_ms);
        warm_ms.push_back(warm.ms);
        warm_cpu.push_back(warm.cpu_ms);
    }
    // Means: the process's CPU time comes in ticks of 10 ms under Wine.
    std::printf("{\"cold_ms\": %.2f, \"cold_cpu_ms\": %.2f, \"warm_ms\": %.2f, \"warm_cpu_ms\": %.2f}\n",
                mean(cold_ms), mean(cold_cpu), mean(warm_ms), mean(warm_cpu));
    p.terminate();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "calls" && argc >= 5) return calls(argc, argv);
    if (mode == "cpu" && argc == 6) return cpu(argv);
    if (mode == "floor" && argc == 5) return floor(argv);
    if (mode == "threads" && argc == 4) return threads(argv);
    if (mode == "memory" && argc >= 5) return memory(argc, argv);
    if (mode == "stream" && argc == 6) return stream(argv);
    if (mode == "stream_cpu" && argc == 6) return stream_cpu(argv);
    if (mode == "stop" && argc >= 5) return stop(argc, argv);
    if (mode == "cycle" && argc == 5) return cycle(argv);
    std::fprintf(stderr, "usage: see player_bench.cpp\n");
    return 2;
}

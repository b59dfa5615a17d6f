// Measures GaugeSound.dll under Wine (or Windows) and the floor it is held
// against, XAudio2 driven directly. One measurement a run; a JSON line on
// standard output.
//   player_bench calls  DLL SMALL_WAV LARGE_WAV...  the exports' cost: repeated calls on
//                                                  a cached file, and the first play of
//                                                  each large file
//   player_bench cpu    DLL WAV VOICES SECONDS      CPU time a second with VOICES repeating
//   player_bench floor  WAV VOICES SECONDS          the same voices through XAudio2 itself
//   player_bench memory DLL WAV...                  memory kept for the files once played
#include <windows.h>
#include <xaudio2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "wav_reader.h"

namespace {

using play_fn = void(__cdecl*)(const char*, const char*, int);
using stop_fn = void(__cdecl*)(const char*);
using terminate_fn = void(__cdecl*)();

struct player {
    play_fn play;
    stop_fn stop;
    terminate_fn terminate;
};

player load_player(const char* dll) {
    HMODULE module = LoadLibraryA(dll);
    if (!module) {
        std::fprintf(stderr, "cannot load %s\n", dll);
        std::exit(1);
    }
    return {reinterpret_cast<play_fn>(reinterpret_cast<void*>(GetProcAddress(module, "GaugePlaySound"))),
            reinterpret_cast<stop_fn>(reinterpret_cast<void*>(GetProcAddress(module, "GaugeStopSound"))),
            reinterpret_cast<terminate_fn>(reinterpret_cast<void*>(GetProcAddress(module, "TerminateSounds")))};
}

double now_us() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1e6 * static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double cpu_ms() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ms = [](FILETIME t) { return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string read_file(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD got = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    return bytes;
}

int calls(int argc, char** argv) {
    player p = load_player(argv[2]);
    const char* small = argv[3];
    // The engine is made and the small file read before the timed calls.
    p.play(small, "warm", 0);
    Sleep(1500);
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

void measure_cpu(int voices, int seconds, const char* what) {
    Sleep(1000);  // every voice started and the engine settled
    double cpu_start = cpu_ms(), wall_start = now_us();
    Sleep(static_cast<DWORD>(seconds * 1000));
    double cpu = cpu_ms() - cpu_start, wall = (now_us() - wall_start) / 1e6;
    std::printf("{\"what\": \"%s\", \"voices\": %d, \"cpu_ms_per_s\": %.2f}\n", what, voices, cpu / wall);
}

int cpu(char** argv) {
    player p = load_player(argv[2]);
    int voices = std::atoi(argv[4]);
    for (int i = 0; i < voices; ++i) p.play(argv[3], ("V" + std::to_string(i)).c_str(), 1);
    measure_cpu(voices, std::atoi(argv[5]), "player");
    p.terminate();
    return 0;
}

int floor(char** argv) {
    const std::string file = read_file(argv[2]);
    const wav_layout layout = read_wav_layout(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), file.size());
    if (layout.refusal) return 1;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    HMODULE library = LoadLibraryW(L"xaudio2_9.dll");
    if (!library) library = LoadLibraryW(L"xaudio2_8.dll");
    auto create = reinterpret_cast<HRESULT(WINAPI*)(IXAudio2**, UINT32, XAUDIO2_PROCESSOR)>(
        reinterpret_cast<void*>(GetProcAddress(library, "XAudio2Create")));
    IXAudio2* engine = nullptr;
    IXAudio2MasteringVoice* master = nullptr;
    if (!create || FAILED(create(&engine, 0, XAUDIO2_DEFAULT_PROCESSOR)) ||
        FAILED(engine->CreateMasteringVoice(&master)))
        return 1;
    int voices = std::atoi(argv[3]);
    std::vector<IXAudio2SourceVoice*> sources;
    for (int i = 0; i < voices; ++i) {
        IXAudio2SourceVoice* source = nullptr;
        engine->CreateSourceVoice(&source, reinterpret_cast<const WAVEFORMATEX*>(layout.format));
        XAUDIO2_BUFFER buffer = {};
        buffer.Flags = XAUDIO2_END_OF_STREAM;
        buffer.AudioBytes = static_cast<UINT32>(layout.data_bytes);
        buffer.pAudioData = reinterpret_cast<const BYTE*>(file.data()) + layout.data_offset;
        buffer.LoopCount = XAUDIO2_LOOP_INFINITE;
        source->SubmitSourceBuffer(&buffer);
        source->Start(0);
        sources.push_back(source);
    }
    measure_cpu(voices, std::atoi(argv[4]), "floor");
    for (IXAudio2SourceVoice* source : sources) source->DestroyVoice();
    master->DestroyVoice();
    engine->Release();
    return 0;
}

// Committed private memory, summed over the address space (Wine reports no
// private usage through GetProcessMemoryInfo).
SIZE_T private_bytes() {
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION region;
    for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        if (static_cast<const char*>(region.BaseAddress) + region.RegionSize < at) break;
    }
    return total;
}

int memory(int argc, char** argv) {
    player p = load_player(argv[2]);
    // The engine and the player's thread first, on a file not counted.
    p.play(argv[3], "warm", 0);
    Sleep(1500);
    SIZE_T before = private_bytes();
    double samples = 0, seconds = 0;
    for (int i = 4; i < argc; ++i) {
        const std::string file = read_file(argv[i]);
        const wav_layout layout = read_wav_layout(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), file.size());
        samples += static_cast<double>(layout.decoded_bytes);
        seconds += static_cast<double>(layout.frames) / layout.frames_per_second;
        p.play(argv[i], "M", 0);
        Sleep(150);
        p.stop("M");
    }
    Sleep(500);
    double kept = static_cast<double>(private_bytes()) - static_cast<double>(before);
    std::printf("{\"decoded_bytes\": %.0f, \"kept_bytes\": %.0f, \"seconds\": %.2f, \"kept_per_s\": %.0f, "
                "\"ratio\": %.3f}\n",
                samples, kept, seconds, kept / seconds, kept / samples);
    p.terminate();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "calls" && argc >= 5) return calls(argc, argv);
    if (mode == "cpu" && argc == 6) return cpu(argv);
    if (mode == "floor" && argc == 5) return floor(argv);
    if (mode == "memory" && argc >= 5) return memory(argc, argv);
    std::fprintf(stderr, "usage: see player_bench.cpp\n");
    return 2;
}

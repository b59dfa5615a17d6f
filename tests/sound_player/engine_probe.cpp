// The audio engine alone, through the engine_* calls of player_platform.h,
// as the player's thread makes them: a looped 997 Hz tone (its period does
// not divide XAudio2's 480-frame pass, so passes end anywhere in a wave)
// faded out at three delays, replaced by a tone that starts after a short
// silence, and two voices faded at once as a stop of all fades them. Each
// fade is waited for through engine_silent, as the player waits; what was
// heard is judged from the capture by heard_run (the scenario engine_fades).
//   engine_probe          the fades
//   engine_probe cycles   opens and closes the engine again and again, as
//                         each quiet period does, and prints what a cycle
//                         costs: its time and the threads an open engine has
// Exit status 0, or 1 with a line "FAILED: ..." on standard output.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "heard_capture.h"
#include "process_figures.h"
#include "player_platform.h"
#include "player_thread_win32.h"

void wake_player_thread() {}

namespace {

constexpr int rate = 48000;
constexpr double pitch = 997.0;
constexpr double pi = 3.14159265358979323846;

[[noreturn]] void fail(const char* why) {
    std::printf("FAILED: %s\n", why);
    std::fflush(stdout);
    ExitProcess(1);
}

// 16-bit stereo frames: `silent` frames of zeros, then `frames` of the tone.
std::vector<short> tone(int silent, int frames) {
    std::vector<short> samples(2 * static_cast<std::size_t>(silent + frames), 0);
    for (int n = 0; n < frames; ++n) {
        auto value = static_cast<short>(std::lround(0.8 * 32767.0 * std::sin(2.0 * pi * pitch * n / rate)));
        samples[2 * static_cast<std::size_t>(silent + n)] = value;
        samples[2 * static_cast<std::size_t>(silent + n) + 1] = value;
    }
    return samples;
}

const WAVEFORMATEX format = {WAVE_FORMAT_PCM, 2, rate, rate * 4, 4, 16, 0};
// One second holds exactly 997 waves: the loop has no seam.
const std::vector<short> loop = tone(0, rate);
// The replacing voice starts before the old one's fade is asked for, as
// the player's replacement does: its silence is long enough that the fade
// ends under it even where a busy machine holds the probe up between the
// two calls.
const std::vector<short> lead_in = tone(rate / 5, 0);

voice_handle start_loop(bool after_lead_in) {
    voice_handle voice = engine_voice(reinterpret_cast<const std::uint8_t*>(&format), sizeof format);
    if (!voice) fail("the engine refuses a voice");
    auto bytes = [](const std::vector<short>& samples) { return samples.size() * sizeof(short); };
    if (after_lead_in &&
        !engine_queue(voice, reinterpret_cast<const std::uint8_t*>(lead_in.data()), bytes(lead_in), false, false))
        fail("the lead-in is refused");
    if (!engine_queue(voice, reinterpret_cast<const std::uint8_t*>(loop.data()), bytes(loop), true, true))
        fail("the loop is refused");
    if (!engine_play(voice, false)) fail("the voice does not start");
    return voice;
}

// Fades the voices and waits, as the player does, until each is silent;
// prints how long that took.
void fade_out(std::initializer_list<voice_handle> voices) {
    // Where the capture stands as the fade is asked for: the judge looks for
    // its ending after it.
    std::printf("capture: %llu frames\n", capture_frames());
    std::fflush(stdout);
    DWORD asked = GetTickCount();
    for (voice_handle voice : voices) engine_fade_out(voice);
    for (voice_handle voice : voices) {
        while (!engine_silent(voice)) {
            if (GetTickCount() - asked > 2000) fail("a fading voice never became silent");
            Sleep(1);
        }
        engine_destroy(voice);
    }
    std::printf("silent after %lu ms\n", static_cast<unsigned long>(GetTickCount() - asked));
}

// Each cycle as the player's thread makes one: COM, the engine, one voice
// played briefly, and all of it let go again.
void cycles() {
    constexpr int rounds = 10;
    int before = process_thread_count();
    int most = before;
    double open_ms = 0, close_ms = 0;
    for (int round = 0; round < rounds; ++round) {
        HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        double start = now_us() / 1000;
        if (const char* reason = engine_open()) fail(reason);
        voice_handle voice = start_loop(false);
        open_ms += now_us() / 1000 - start;
        Sleep(50);
        int open_threads = process_thread_count();
        if (open_threads > most) most = open_threads;
        start = now_us() / 1000;
        engine_destroy(voice);
        engine_close();
        close_ms += now_us() / 1000 - start;
        if (SUCCEEDED(com)) CoUninitialize();
    }
    Sleep(200);
    int after = process_thread_count();
    // What an engine kept open through a quiet period would cost instead.
    HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (const char* reason = engine_open()) fail(reason);
    Sleep(200);
    double cpu = process_cpu_ms();
    Sleep(2000);
    double idle_cpu = (process_cpu_ms() - cpu) / 2.0;
    engine_close();
    if (SUCCEEDED(com)) CoUninitialize();
    std::printf("{\"open_ms\": %.2f, \"close_ms\": %.2f, \"threads_before\": %d, \"threads_open\": %d, "
                "\"threads_after\": %d, \"idle_open_cpu_ms_per_s\": %.2f}\n",
                open_ms / rounds, close_ms / rounds, before, most, after, idle_cpu);
}

// Waits for so many milliseconds of what the capture holds, as the heard
// scenarios pace their hosts: the mixer's pace, not the host's clock.
void paced(DWORD ms) {
    const std::string failure = wait_heard(ms);
    if (!failure.empty()) fail(failure.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "cycles") == 0) {
        cycles();
        return 0;
    }
    HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (const char* reason = engine_open()) fail(reason);
    for (DWORD delay : {400, 433, 467}) {
        voice_handle voice = start_loop(false);
        paced(delay);
        fade_out({voice});
        paced(300);
    }
    voice_handle replaced = start_loop(false);
    paced(450);
    voice_handle replacing = start_loop(true);
    fade_out({replaced});
    paced(450);
    fade_out({replacing});
    paced(300);
    voice_handle first = start_loop(false);
    paced(120);
    voice_handle second = start_loop(false);
    paced(450);
    fade_out({first, second});
    paced(300);
    if (engine_check() != engine_event::none) fail("the engine reports a loss or a change of device");
    engine_close();
    if (SUCCEEDED(com)) CoUninitialize();
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}

// The judge on recorded captures: each row a capture made here, sample by
// sample, as the device would deliver it (16-bit stereo at 48 kHz, the
// tones at 0.8 of full scale), and what the judge must say of it: nothing
// (it passes) or the start of its reason. A clean run, a click at a stop,
// at a restart and at a change of level, a gap, a wrong pitch, a late
// stop, a clip, a click where no switch was marked, and the mixer's own
// dropouts that are no fault; a pause that keeps its place or loses it,
// and a level 6 dB down or not; after a file changed under a loop, noise
// or another tone where only the loop, its fade or silence may be.
// Exit status 0, or 1 with a line for each row judged otherwise.
#include "heard_judge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr unsigned rate = 48000;
constexpr double pi = 3.14159265358979323846;
constexpr double warm_up = 200;

// A capture being recorded: sounds and silences appended, switches marked.
struct recording {
    std::vector<double> mono;
    std::vector<heard::switch_at> switches;
    double phase = 0;  // of the tone going on, in cycles

    static std::size_t frames(double ms) { return static_cast<std::size_t>(ms * rate / 1000); }
    recording& silence(double ms) {
        mono.insert(mono.end(), frames(ms), 0.0);  // the tone's phase goes on, as a dropout's
        return *this;
    }
    // A tone at `level`, from its start, or on from where it was.
    recording& tone(double hz, double ms, double level = 0.8, bool from_start = true) {
        if (from_start) phase = 0;
        for (std::size_t n = 0; n < frames(ms); ++n) {
            mono.push_back(level * std::sin(2 * pi * phase));
            phase += hz / rate;
        }
        return *this;
    }
    // The tone going on, faded to silence over `ms` as the player's fade does.
    recording& fade(double hz, double ms, double level = 0.8) {
        const std::size_t n_fade = frames(ms);
        for (std::size_t n = 0; n < n_fade; ++n) {
            mono.push_back(level * (1.0 - double(n) / n_fade) * std::sin(2 * pi * phase));
            phase += hz / rate;
        }
        return silence(0);
    }
    // The tone going on, rising from silence over `ms`, as after a pause.
    recording& rise(double hz, double ms, double level = 0.8) {
        const std::size_t n_rise = frames(ms);
        for (std::size_t n = 0; n < n_rise; ++n) {
            mono.push_back(level * (double(n + 1) / n_rise) * std::sin(2 * pi * phase));
            phase += hz / rate;
        }
        return *this;
    }
    // Samples of the tone that are never heard: a pause that loses its place.
    recording& skip(double hz, std::size_t lost_frames) {
        phase += hz * lost_frames / rate;
        return *this;
    }
    // Noise at `level` rms, as samples of another format read as these.
    recording& noise(double ms, double level) {
        unsigned state = 12345;
        for (std::size_t n = 0; n < frames(ms); ++n) {
            state = state * 1103515245u + 12345u;
            mono.push_back(level * std::sqrt(3.0) * ((state >> 8) / double(1u << 24) * 2 - 1));
        }
        return *this;
    }
    recording& mark(bool silent_after = true) {
        switches.push_back({mono.size(), silent_after});
        return *this;
    }
    // As the device delivers it: 16-bit stereo, clipped at full scale.
    heard::capture captured() const {
        std::string bytes;
        for (double v : mono) {
            const long q = std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32767.0);
            const auto s = static_cast<std::uint16_t>(static_cast<std::int16_t>(q));
            for (int ch = 0; ch < 2; ++ch) bytes += static_cast<char>(s & 0xFF), bytes += static_cast<char>(s >> 8);
        }
        return heard::from_s16(bytes, rate);
    }
};

recording warmed_up() {
    recording r;
    r.silence(200).tone(warm_up, 100).fade(warm_up, 5).silence(300);
    return r;
}

// What a heard scenario's judge asks of a capture, all of it.
struct asked {
    std::vector<double> pitches;
    std::vector<heard::wanted_run> runs;
    bool unbroken = false;  // the first pitch plays without a break
    bool only_after_mark = false;  // after the first mark only the first pitch, its fade or silence
};

std::string judged(const recording& r, const asked& a) {
    const heard::capture c = r.captured();
    std::vector<double> pitches = a.pitches;
    pitches.push_back(warm_up);
    const std::vector<double> labels = heard::window_labels(c, pitches);
    std::string why;
    if (a.only_after_mark) why = heard::judge_tone_or_silence(c, a.pitches[0], r.switches.at(0).frame);
    if (why.empty()) why = heard::judge_runs(heard::bridge_dropout(heard::runs_of(labels)), warm_up, a.runs);
    if (why.empty()) why = heard::judge_switches(c, r.switches);
    if (why.empty()) why = heard::judge_no_full_scale(c);
    if (why.empty()) why = heard::judge_steps_anywhere(c, *std::max_element(pitches.begin(), pitches.end()));
    if (why.empty() && a.unbroken) why = heard::judge_unbroken(c, labels, a.pitches[0], 50, -1);
    return why;
}

constexpr heard::wanted_run quiet_run = {heard::quiet, 1, -1};
heard::wanted_run once(double hz) { return {hz, 27, 33}; }

struct row {
    const char* name;
    std::function<recording()> capture;
    asked asked_for;
    const char* verdict;  // "" passes, else how the reason starts
};

const std::vector<row> rows = {
    {"a clean run: a tone once, a loop faded at its stop",
     [] { return warmed_up().tone(400, 290).fade(400, 10).silence(400).tone(500, 800).mark()
                            .tone(500, 15, 0.8, false).fade(500, 15).silence(300); },
     {{400, 500}, {once(400), quiet_run, {500, 80, 86}, quiet_run}}, ""},
    {"a click at a stop: the loop cut in mid-wave",
     [] { return warmed_up().tone(500, 800).mark().tone(500, 15.3, 0.8, false).silence(300); },
     {{500}, {{500, 79, 83}, quiet_run}}, "a click at"},
    {"a click at a restart: the loop jumps back to its start without a fade",
     [] { return warmed_up().tone(997, 600.05).mark(false).tone(997, 600).fade(997, 15).silence(300); },
     {{997}, {{997, 118, 124}, quiet_run}}, "a click at"},
    {"a restart that clips: the new start at full scale over the old",
     [] { return warmed_up().tone(997, 600.05).mark(false).tone(997, 5, 1.6).tone(997, 600, 0.8, false)
                            .fade(997, 15).silence(300); },
     {{997}, {{997, 118, 124}, quiet_run}}, "a click at"},
    {"a click at a change of level: from 0.8 to 0.3 at once",
     [] { return warmed_up().tone(500, 400.5).mark(false).tone(500, 400, 0.3, false).fade(500, 15, 0.3)
                            .silence(300); },
     {{500}, {{500, 79, 83}, quiet_run}}, "a click at"},
    {"a click where no switch was marked: a sound restarted in mid-wave",
     [] { return warmed_up().tone(400, 200.6).tone(400, 300).fade(400, 5).silence(300); },
     {{400}, {{400, 48, 54}, quiet_run}}, "a click at"},
    {"a clean replacement: the loop fades, the new sound starts after its own silence",
     [] { return warmed_up().tone(997, 500).mark().tone(997, 10, 0.8, false).fade(997, 12).silence(50).tone(600, 400)
                            .fade(600, 10).silence(300); },
     {{997, 600}, {{997, 49, 55}, {heard::quiet, 3, 9}, {600, 39, 43}, quiet_run}}, ""},
    {"a gap: a loop that breaks at every round",
     [] {
         recording r = warmed_up();
         for (int round = 0; round < 4; ++round) r.tone(500, 300).silence(40);
         return r.tone(500, 300).fade(500, 10).silence(300);
     },
     {{500}, {{500, 150, -1}, quiet_run}}, "heard 500 quiet 500"},
    {"one dropout of the mixer, bridged: the tone comes late, not cut",
     [] { return warmed_up().tone(500, 600).silence(40).tone(500, 600, 0.8, false).fade(500, 10).silence(300); },
     {{500}, {{500, 118, 124}, quiet_run}}, ""},
    {"a dropout of the mixer in a loop heard as a break in it",
     [] { return warmed_up().tone(500, 600).silence(40).tone(500, 600, 0.8, false).fade(500, 10).silence(300); },
     {{500}, {{500, 118, 124}, quiet_run}, true}, "not heard without a break"},
    {"a dropout of the mixer before a faded stop: no click",
     [] { return warmed_up().tone(997, 600).mark().silence(5).tone(997, 20, 0.8, false).fade(997, 12)
                            .silence(300); },
     {{997}, {{997, 60, 66}, quiet_run}}, ""},
    {"the capture begins 5 ms before the warm-up: its first window holds silence and the tone",
     [] {
         recording r;
         return r.silence(5).tone(warm_up, 100).fade(warm_up, 5).silence(300).tone(400, 290).fade(400, 10)
             .silence(300);
     },
     {{400}, {once(400), quiet_run}}, ""},
    {"a wrong pitch: 400 Hz played at 48 kHz as if written at 44.1 kHz",
     [] { return warmed_up().tone(400 * 48000.0 / 44100, 300).fade(435, 5).silence(300); },
     {{400, 500}, {once(400), quiet_run}}, "heard other"},
    {"a wrong sound: the next file's pitch",
     [] { return warmed_up().tone(500, 300).fade(500, 5).silence(300); },
     {{400, 500}, {once(400), quiet_run}}, "heard 500"},
    {"a late stop: silent only 200 ms after the stop",
     [] { return warmed_up().tone(500, 600).mark().tone(500, 200, 0.8, false).fade(500, 15).silence(300); },
     {{500}, {{500, 79, 83}, quiet_run}}, "a stop at"},
    {"a clip: frames at full scale where the tone is at 0.8",
     [] { return warmed_up().tone(500, 150).tone(500, 1, 1.3, false).tone(500, 150, 0.8, false).fade(500, 5)
                            .silence(300); },
     {{500}, {once(500), quiet_run}}, "a frame at full scale"},
    // A streamed loop whose file was replaced: it plays on until its next
    // piece, then fades.
    {"a replaced file's loop faded: the tone, its fade, silence",
     [] { return warmed_up().tone(440, 600).mark().tone(440, 60, 0.8, false).fade(440, 5).silence(500); },
     {{440}, {{440, 65, 68}, quiet_run}, false, true}, ""},
    {"a replaced file's loop faded in mid-window, after a dropout of the mixer",
     [] { return warmed_up().tone(440, 600).mark().tone(440, 23.4, 0.8, false).silence(7).tone(440, 39.1, 0.8, false)
                            .fade(440, 5).silence(500); },
     {{440}, {{440, 65, 69}, quiet_run}, false, true}, ""},
    {"a replaced file's bytes played in the old format: noise after the tone",
     [] { return warmed_up().tone(440, 600).mark().tone(440, 300, 0.8, false).noise(400, 0.45).silence(300); },
     {{440}, {{440, 88, 92}, {heard::other, 38, 42}, quiet_run}, false, true}, "at 1."},
    {"a replaced file heard as the new file's own tone in the old one's place",
     [] { return warmed_up().tone(440, 600).mark().tone(440, 300, 0.8, false).fade(440, 5).tone(660, 300)
                            .fade(660, 5).silence(300); },
     {{440, 660}, {{440, 88, 92}, {660, 28, 32}, quiet_run}, false, true}, "at 1."},
};

// The judges of a pause and of a level, on their own: the two marks of a
// pause and its going on, or the mark of a change of level.
struct mark_row {
    const char* name;
    std::function<recording()> capture;
    std::function<std::string(const heard::capture&, const std::vector<heard::switch_at>&)> judge;
    const char* verdict;
};

std::string in_phase(const heard::capture& c, const std::vector<heard::switch_at>& marks) {
    return marks.size() < 2 ? "two marks" : heard::judge_goes_on_in_phase(c, 997, marks[0].frame, marks[1].frame);
}
std::string six_db_down(const heard::capture& c, const std::vector<heard::switch_at>& marks) {
    return heard::judge_level_change(c, marks.at(0).frame, -6.0);
}

const std::vector<mark_row> mark_rows = {
    {"a pause that keeps its place: faded, silent, risen from the next sample",
     [] { return warmed_up().tone(997, 600).mark().tone(997, 20, 0.8, false).fade(997, 5).silence(300.3).mark(false)
                            .silence(40).rise(997, 5).tone(997, 400, 0.8, false).fade(997, 5).silence(200); },
     in_phase, ""},
    {"a pause that loses 17 samples of its place",
     [] { return warmed_up().tone(997, 600).mark().tone(997, 20, 0.8, false).fade(997, 5).skip(997, 17)
                            .silence(300.3).mark(false).silence(40).rise(997, 5).tone(997, 400, 0.8, false)
                            .fade(997, 5).silence(200); },
     in_phase, "pause at"},
    {"a pause that starts its sound again from the start",
     [] { return warmed_up().tone(997, 600).mark().tone(997, 20, 0.8, false).fade(997, 5).silence(300.3)
                            .mark(false).silence(40).tone(997, 0).rise(997, 5).tone(997, 400, 0.8, false)
                            .fade(997, 5).silence(200); },
     in_phase, "pause at"},
    {"a pause that fades over 80 ms",
     [] { return warmed_up().tone(997, 600).mark().tone(997, 20, 0.8, false).fade(997, 80).silence(300.3).mark(false)
                            .silence(40).rise(997, 5).tone(997, 400, 0.8, false).fade(997, 5).silence(200); },
     in_phase, "pause at"},
    {"a pause never silent", [] { return warmed_up().tone(997, 600).mark().tone(997, 400, 0.8, false).mark(false)
                                             .tone(997, 400, 0.8, false).fade(997, 5).silence(200); },
     in_phase, "not silent"},
    {"6 dB down: 0.8 to 0.4", [] { return warmed_up().tone(500, 600).mark(false).tone(500, 60, 0.8, false)
                                          .tone(500, 600, 0.401, false).fade(500, 5).silence(200); },
     six_db_down, ""},
    {"3 dB down where 6 were asked", [] { return warmed_up().tone(500, 600).mark(false).tone(500, 60, 0.8, false)
                                                 .tone(500, 600, 0.566, false).fade(500, 5).silence(200); },
     six_db_down, "level at"},
};

}  // namespace

int main() {
    int failed = 0;
    for (const mark_row& r : mark_rows) {
        const recording made = r.capture();
        const std::string why = r.judge(made.captured(), made.switches);
        const std::string wanted = r.verdict;
        const bool as_it_should = wanted.empty() ? why.empty() : why.rfind(wanted, 0) == 0;
        std::printf("%s %s: %s\n", as_it_should ? "ok" : "FAILED", r.name, why.empty() ? "passes" : why.c_str());
        failed += !as_it_should;
    }
    for (const row& r : rows) {
        const std::string why = judged(r.capture(), r.asked_for);
        const std::string wanted = r.verdict;
        const bool as_it_should = wanted.empty() ? why.empty() : why.rfind(wanted, 0) == 0;
        if (!as_it_should) {
            std::printf("FAILED %s: judged \"%s\", expected %s (the judge differs)\n", r.name,
                        why.empty() ? "passes" : why.c_str(), wanted.empty() ? "it passes" : ("\"" + wanted + "...\"").c_str());
            ++failed;
        } else {
            std::printf("ok %s: %s\n", r.name, why.empty() ? "passes" : why.c_str());
        }
    }
    std::printf("%zu captures judged, %d otherwise than they should be\n", rows.size() + mark_rows.size(), failed);
    return failed ? 1 : 0;
}

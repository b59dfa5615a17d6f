// The heard scenarios, as heard_scenarios.txt holds them (its format is
// told at its top): the encodings the tones are written in, and for each
// scenario its sounds, the program that plays them and its steps, and what
// the judge is to find.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "heard_judge.h"

namespace heard {

struct encoding {
    unsigned tag = 1, bits = 16;
    bool extensible = false;
    unsigned channels = 2, rate = 44100;
};

struct sound {
    std::string file;  // under the scenario's folder
    double hz = 0;
    std::string encoding;
    double seconds = 0.3;
    double level = 0.8;  // of full scale
    double lead_ms = 0;  // silence before the tone
    double second_hz = 0;  // two_tones: the pitch of the second half
    unsigned frames = 0;   // two_tones: frames in all
    unsigned megabytes = 0;  // large: the blocks repeated to so many
};

// A record of the judge's: its kind and fields; `wine_only` where Windows
// differs (the row is judged under Wine alone).
struct check {
    std::string kind;
    std::vector<std::string> fields;
    bool wine_only = false;
};

struct scenario {
    std::string name;
    std::string program = "player_host.exe";
    std::vector<sound> sounds;
    std::vector<std::string> first, steps;  // steps before the warm-up, after it
    std::vector<std::pair<std::string, std::string>> beside;  // a program's file copied beside it, as
    std::vector<std::string> environment;                     // NAME=value for the program
    std::vector<check> checks;
    std::vector<check> files;    // file, cut, outside, riff_size, fact: files made beside the tones
    bool warm_up = true;
    std::string not_on_windows;  // why it cannot run there; empty: it can
    bool no_device = false;      // runs where the machine has no sound device
};

struct list {
    std::map<std::string, encoding> encodings;
    std::vector<scenario> scenarios;
};

// The list, or an empty one with `error` set.
list read_list(const std::string& text, std::string& error);

// 300 + 100 * N Hz for "N", or the value of "997Hz".
double pitch_of(const std::string& field);

// An expect record's runs: quiet (one window or more), once:P (0.3 s of
// P, 3 windows either way), P:FEWEST:MOST (MOST empty: no bound).
std::vector<wanted_run> wanted_runs(const std::vector<std::string>& fields, std::string& error);

// Pitches named by the scenario's sounds and its expectations (a sound of
// 0 Hz is silence, no pitch).
std::vector<double> pitches_of(const scenario& s);

// The loudest level of the scenario's sounds: 0.8 unless one is louder.
double loudest_level(const scenario& s);

}  // namespace heard

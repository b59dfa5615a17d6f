// One heard scenario of heard_scenarios.txt, under Wine and on Windows
// alike: its sounds written into a folder of its own (its name has letters
// beyond ASCII: the player takes the program's folder in UTF-16), its
// program (player_host, the bench with chimebox.gau, engine_probe) run
// there with what it plays captured, and the capture judged as the
// scenario says. The capture is Wine's ALSA file capture where the test's
// environment names one (HEARD_CAPTURE), else the WASAPI loopback of the
// default device; the programs pace by it either way.
//   heard_run SCENARIO KIT_FOLDER WORK_FOLDER [RECORD]
// RECORD, if given, is written with what was heard, for a picture of it:
// "rate R", a line "run LABEL WINDOWS" for each run (LABEL a pitch, quiet
// or other), and "line SECONDS TEXT" for each line of the program's
// output, SECONDS the capture's length as it came.
// KIT_FOLDER is laid out as the Windows kit is: scenarios\sound_player
// holds heard_scenarios.txt, dist the shipped files, bin the programs.
// Exit status 0, 1 with "FAILED: ..." or 77 with "SKIP: ...".
#include <windows.h>

#include "child_process.h"
#include "heard_capture.h"
#include "heard_list.h"
#include "loopback_capture.h"
#include "tone_files.h"
#include "under_wine.h"
#include "wide_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int skip_status = 77;
constexpr double warm_up_hz = 200;
constexpr DWORD program_time_allowed_ms = 240000;

[[noreturn]] void finish(int status, const std::string& line) {
    loopback_stop();
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    ExitProcess(static_cast<UINT>(status));
}
[[noreturn]] void fail(const std::string& why) { finish(1, "FAILED: " + why); }

std::wstring wide(const std::string& text) {
    std::wstring out(text.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                      static_cast<int>(out.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string utf8(const std::wstring& text) {
    std::string out(text.size() * 4 + 1, '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                      static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// "%C*N%" in a step: the letter C N times, for names and paths too long to write out.
std::string repeated_letters(std::string text) {
    for (std::size_t at = 0; (at = text.find('%', at)) != std::string::npos; ++at) {
        const std::size_t end = text.find('%', at + 1);
        if (end == std::string::npos || end < at + 4 || text[at + 2] != '*') continue;
        char* stop = nullptr;
        const unsigned long count = std::strtoul(text.c_str() + at + 3, &stop, 10);
        if (stop != text.c_str() + end || count == 0) continue;
        text.replace(at, end + 1 - at, std::string(count, text[at + 1]));
    }
    return text;
}

void remove_tree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) remove_tree(path);
            else DeleteFileW(path.c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

void make_folders_for(const std::wstring& path) {
    for (std::size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1))
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
}

void write_file(const std::wstring& path, const std::string& bytes) {
    make_folders_for(path);
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    const bool ok = out != INVALID_HANDLE_VALUE &&
                    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    if (!ok) fail("cannot write " + utf8(path));
}

std::string environment_text(const wchar_t* name) {
    wchar_t text[MAX_PATH * 4];
    const DWORD length = GetEnvironmentVariableW(name, text, MAX_PATH * 4);
    return length > 0 && length < MAX_PATH * 4 ? utf8(text) : std::string();
}

std::string quoted(const std::string& argument) {
    return argument.find_first_of(" \t\"") == std::string::npos && !argument.empty() ? argument
                                                                                      : "\"" + argument + "\"";
}

// The lines of the program's output that begin with `head`, each's number after it.
std::vector<unsigned long long> numbers_after(const std::string& output, const std::string& head) {
    std::vector<unsigned long long> out;
    for (std::size_t at = 0; (at = output.find(head, at)) != std::string::npos; at += head.size())
        if (at == 0 || output[at - 1] == '\n') out.push_back(std::strtoull(output.c_str() + at + head.size(), nullptr, 10));
    return out;
}

// A line pattern of the log: '*' stands for any text.
bool matches(const std::string& line, const std::string& pattern) {
    if (pattern.empty()) return line.empty();
    if (pattern[0] == '*') {
        for (std::size_t skip = 0; skip <= line.size(); ++skip)
            if (matches(line.substr(skip), pattern.substr(1))) return true;
        return false;
    }
    return !line.empty() && line[0] == pattern[0] && matches(line.substr(1), pattern.substr(1));
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out.append(out.empty() ? "" : " ").append(w);
    return out;
}

struct run_facts {
    std::string output;
    heard::capture capture;
    std::vector<double> labels;
    std::vector<heard::run> runs;
    std::vector<heard::switch_at> switches;
    int device_opened = 0;
    std::wstring folder;
    bool captured = false;
};

std::string judged(const heard::check& c, const run_facts& r) {
    const std::vector<std::string>& f = c.fields;
    auto field = [&](std::size_t i) { return i < f.size() ? std::atof(f[i].c_str()) : 0.0; };
    if (c.kind == "nothing_captured") return r.captured ? "something was captured without a device" : "";
    if (c.kind == "output") {
        const std::string line = joined(f);
        return r.output.find(line) == std::string::npos ? "the program did not print \"" + line + "\"" : "";
    }
    if (c.kind == "threads") {
        const std::vector<unsigned long long> n = numbers_after(r.output, "threads: ");
        if (n.size() != 3 || !(n[1] > n[0] && n[2] < n[1]))
            return "threads before, while playing, after the quiet: not more, then fewer";
        return {};
    }
    if (c.kind == "memory" || c.kind == "private_memory") {
        // Between the program's first two figures of the kind, in MB.
        const bool peak = c.kind == "memory";
        const std::vector<unsigned long long> n = numbers_after(r.output, peak ? "memory: " : "private memory: ");
        if (n.size() < 2) return peak ? "the program printed no memory figures" : "the program printed no private memory figures";
        const double grown_mb = (double(n[1]) - double(n[0])) / 1048576.0;
        std::printf("%s grew by %.1f MB while it played\n", peak ? "peak working set" : "private memory", grown_mb);
        if (grown_mb <= field(0)) return "";
        return peak ? "it took more than " + f[0] + " MB: the file was not streamed"
                    : "its private memory grew by more than " + f[0] + " MB";
    }
    if (c.kind == "opened")
        return r.device_opened != int(field(0)) ? "the device was opened " + std::to_string(r.device_opened) +
                                                      " times, expected " + f[0] : "";
    if (c.kind == "log" || c.kind == "logged") return {};  // judged together, below
    if (!r.captured) return "nothing reached the device";
    if (c.kind == "expect") {
        std::string why;
        return heard::judge_runs(r.runs, warm_up_hz, heard::wanted_runs(f, why));
    }
    if (c.kind == "tones") {
        std::string heard_tones, wanted;
        for (const heard::run& run : r.runs)
            if (run.label != heard::quiet && run.label != warm_up_hz)
                heard_tones.append(heard_tones.empty() ? "" : " ").append(std::to_string(int(run.label)));
        for (const std::string& p : f)
            wanted.append(wanted.empty() ? "" : " ").append(std::to_string(int(heard::pitch_of(p))));
        return heard_tones != wanted ? "heard " + heard_tones + ", expected " + wanted : "";
    }
    if (c.kind == "clicks") {
        if (r.switches.empty()) return "the program marked no switch";
        return heard::judge_switches(r.capture, r.switches, f.size() > 0 ? field(0) : 1.05,
                                     f.size() > 1 ? field(1) : 100);
    }
    if (c.kind == "stopped_by") {
        // stopped_by MS PITCH...: the switches in order, each the stop of its pitch
        if (r.switches.size() < f.size() - 1) return "fewer marks than stops";
        for (std::size_t i = 1; i < f.size(); ++i) {
            const std::string why = heard::judge_stopped_by(r.capture, r.labels, heard::pitch_of(f[i]),
                                                            r.switches[i - 1].frame, field(0));
            if (!why.empty()) return why;
        }
        return {};
    }
    if (c.kind == "unbroken")
        return heard::judge_unbroken(r.capture, r.labels, heard::pitch_of(f[0]), int(field(1)),
                                     f.size() > 2 ? int(field(2)) : -1);
    if (c.kind == "round") return heard::judge_round_length(r.runs, heard::pitch_of(f[0]), heard::pitch_of(f[1]), field(2));
    if (c.kind == "only") {
        if (r.switches.empty()) return "the program marked no switch";
        return heard::judge_tone_or_silence(r.capture, heard::pitch_of(f[0]), r.switches[0].frame);
    }
    if (c.kind == "heard") {
        for (const std::string& p : f)
            if (std::find(r.labels.begin(), r.labels.end(), heard::pitch_of(p)) == r.labels.end())
                return "the tone " + p + " was not heard";
        return {};
    }
    if (c.kind == "level") {
        // level DB: at the first mark
        if (r.switches.empty()) return "the program marked no change of level";
        return heard::judge_level_change(r.capture, r.switches[0].frame, field(0));
    }
    if (c.kind == "in_phase") {
        // in_phase PITCH: paused at the first mark, on at the second
        if (r.switches.size() < 2) return "the program marked no pause and going on";
        return heard::judge_goes_on_in_phase(r.capture, heard::pitch_of(f[0]), r.switches[0].frame,
                                             r.switches[1].frame);
    }
    if (c.kind == "overlaps" || c.kind == "steps_held") return {};
    return "a check the host does not know: " + c.kind;
}

std::string judge_log(const heard::scenario& s, const run_facts& r) {
    std::vector<std::string> wanted, somewhere;
    bool every_line = false;
    for (const heard::check& c : s.checks) {
        every_line = every_line || c.kind == "log";
        if (c.kind == "log" && !c.fields.empty()) wanted.push_back(joined(c.fields));
        if (c.kind == "logged") somewhere.push_back(joined(c.fields));
    }
    const std::string text = read_wide_file(r.folder + L"\\GaugeSound.log").value_or("");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line), std::printf("log: %s\n", line.c_str());
        at = end + 1;
    }
    for (const std::string& pattern : somewhere)
        if (std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return matches(l, pattern); }) != 1)
            return "not one log line \"" + pattern + "\"";
    if (!every_line) return {};
    if (lines.size() != wanted.size())
        return std::to_string(lines.size()) + " log lines, expected " + std::to_string(wanted.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!matches(lines[i], wanted[i])) return "log line \"" + lines[i] + "\", expected \"" + wanted[i] + "\"";
    return {};
}


std::wstring program_file(const heard::scenario& s) { return wide(s.program.substr(0, s.program.find(' '))); }

// The scenario's folder, made anew: the program, the player, the sounds
// beneath, and what else its records ask for.
std::wstring prepare_folder(const heard::list& list, const heard::scenario& s, const std::wstring& kit,
                            const std::wstring& work, const std::wstring& name) {
    CreateDirectoryW(work.c_str(), nullptr);
    const std::wstring folder = work + L"\\" + name + L" \u00e9\u0436";
    remove_tree(folder);
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"\\elsewhere").c_str(), nullptr);
    if (!CopyFileW((kit + L"\\bin\\" + program_file(s)).c_str(), (folder + L"\\" + program_file(s)).c_str(), FALSE) ||
        !CopyFileW((kit + L"\\dist\\GaugeSound.dll").c_str(), (folder + L"\\GaugeSound.dll").c_str(), FALSE))
        fail("cannot copy the program and the player into the scenario's folder");
    for (const auto& [file, as] : s.beside)
        if (!CopyFileW((kit + L"\\bin\\" + wide(file)).c_str(), (folder + L"\\" + wide(as)).c_str(), FALSE))
            fail("cannot copy " + file);
    const heard::encoding lead_in = {1, 16, false, 2, 48000};
    for (const heard::sound& one : s.sounds) {
        const heard::encoding& e = one.encoding == "lead_in" ? lead_in : list.encodings.at(one.encoding);
        const std::wstring path = folder + L"\\sound\\" + wide(one.file) + L".wav";
        if (one.frames) write_file(path, heard::two_tone_file(e, one.hz, one.second_hz, one.frames));
        else if (one.megabytes) write_file(path, heard::large_file(e, one.hz, one.seconds, one.megabytes));
        else write_file(path, heard::tone_file(e, one.hz, one.seconds, one.lead_ms, one.level));
    }
    // Files beside the tones: a text, the start of a tone, a tone outside
    // the folder (given by its full path), a tone whose RIFF size says 36.
    auto sound_path = [&](const std::string& file) { return folder + L"\\sound\\" + wide(file) + L".wav"; };
    for (const heard::check& f : s.files) {
        const std::string file = f.fields[0];
        if (f.kind == "file") {
            std::vector<std::string> words(f.fields.begin() + 1, f.fields.end());
            write_file(sound_path(file), joined(words));
        } else if (f.kind == "cut" && f.fields.size() == 3) {
            write_file(sound_path(file), read_wide_file(sound_path(f.fields[1])).value_or("").substr(0, std::stoul(f.fields[2])));
        } else if (f.kind == "outside") {
            write_file(work + L"\\outside_\u00e9\\" + wide(file) + L".wav", read_wide_file(sound_path(file)).value_or(""));
        } else if (f.kind == "riff_size" && f.fields.size() == 2) {
            std::string bytes = read_wide_file(sound_path(file)).value_or("");
            const unsigned long size = std::stoul(f.fields[1]);
            for (int i = 0; i < 4 && bytes.size() > 8; ++i) bytes[4 + i] = static_cast<char>(size >> (8 * i) & 0xFF);
            write_file(sound_path(file), bytes);
        } else if (f.kind == "fact" && f.fields.size() == 2) {
            std::string bytes = read_wide_file(sound_path(file)).value_or("");
            const std::size_t at = bytes.find("fact");
            const unsigned long frames = std::stoul(f.fields[1]);
            if (at == std::string::npos || at + 12 > bytes.size()) fail(file + " has no fact chunk");
            for (int i = 0; i < 4; ++i) bytes[at + 8 + i] = static_cast<char>(frames >> (8 * i) & 0xFF);
            write_file(sound_path(file), bytes);
        } else {
            fail("a file record the host does not know: " + f.kind);
        }
    }
    write_file(folder + L"\\sound\\warm_up.wav", heard::tone_file(list.encodings.at("pcm16"), warm_up_hz, 0.1));
    for (const heard::check& c : s.checks)
        if (c.kind == "log" || c.kind == "logged") write_file(folder + L"\\GaugeSound.log", "");

    return folder;
}

struct capture_start {
    unsigned long long offset = 0;  // bytes of the capture before the scenario's
    int opened = 0;                 // files of it then
};

// The capture: Wine's, named by the environment, shared by whatever ran
// before in it; or the loopback, into a file of this scenario's.
capture_start start_capture(const heard::scenario& s, bool wine, const std::wstring& folder) {
    capture_start at;
    if (s.no_device) return at;
        if (wine) {
            if (!capture_named()) fail("under Wine the device is heard through ALSA's file capture: HEARD_CAPTURE names it");
        } else {
            unsigned rate = 0;
            const std::wstring capture_file = folder + L"\\capture.raw";
            const std::string why = loopback_start(capture_file, rate);
            if (!why.empty()) finish(skip_status, "SKIP: " + why);
            SetEnvironmentVariableW(L"HEARD_CAPTURE", capture_file.c_str());
            SetEnvironmentVariableW(L"HEARD_CAPTURE_RATE", std::to_wstring(rate).c_str());
        }
        at.offset = capture_byte_count();
        at.opened = capture_file_count();
    return at;
}

// The program's arguments with the folders put in; player_host's steps
// after a warm-up (the engine's start takes time in which nothing is
// heard: what is judged begins once a first sound has been heard), and the
// player freed before the scenario's own steps.
std::string arguments_of(const heard::scenario& s, const std::wstring& folder, const std::wstring& kit,
                         const std::wstring& work) {
    auto put_folders = [&](const std::string& argument) {
        return repeated_letters(
            replaced(replaced(replaced(argument, "%FOLDER%", utf8(folder)), "%KIT%", utf8(kit)), "%WORK%", utf8(work)));
    };
    std::vector<std::string> words;  // after the program's file
    for (std::size_t at = s.program.find(' '); at != std::string::npos;) {
        const std::size_t next = s.program.find(' ', at + 1);
        words.push_back(s.program.substr(at + 1, next == std::string::npos ? next : next - at - 1));
        at = next;
    }
    if (s.program.rfind("player_host.exe", 0) == 0) {
        words.push_back("%FOLDER%\\GaugeSound.dll");
        words.insert(words.end(), s.first.begin(), s.first.end());
        const std::vector<std::string> warm_up = {"load", "play", "sound\\warm_up.wav", "-", "0",
                                                  s.no_device ? "wait" : "sounded", s.no_device ? "300" : "200", "free"};
        if (s.warm_up) words.insert(words.end(), warm_up.begin(), warm_up.end());
        words.insert(words.end(), s.steps.begin(), s.steps.end());
    }
    std::string arguments;
    for (const std::string& word : words) arguments.append(arguments.empty() ? "" : " ").append(quoted(put_folders(word)));
    return arguments;
}

// Runs the program in the folder, its output shown as it comes and kept,
// each line after the capture's length as it came (`stamped`).
run_facts run_program(const heard::scenario& s, const std::wstring& folder, const std::string& arguments,
                      const capture_start& from, std::string& stamped) {
    const std::wstring program = folder + L"\\" + program_file(s);
    child_start start;
    start.program = program;
    start.command_line = quoted_command(program, wide(arguments));
    start.folder = folder + L"\\elsewhere";  // relative sound paths must not depend on it
    start.errors_with_output = true;
    child_process child(start);
    if (!child.started()) fail("cannot start " + s.program + ": error " + std::to_string(child.start_error()));
    run_facts r;
    r.folder = folder;
    char buffer[4096];
    const ULONGLONG began = GetTickCount64();
    std::size_t line_start = 0;
    for (unsigned long got; (got = child.read_some(buffer, sizeof buffer)) > 0;) {
        r.output.append(buffer, got);
        if (!s.no_device) {
            const double seconds = double(capture_byte_count() - from.offset) / 4 / capture_rate();
            for (std::size_t end; (end = r.output.find('\n', line_start)) != std::string::npos; line_start = end + 1) {
                char stamp[32];
                std::snprintf(stamp, sizeof stamp, "line %.3f ", seconds);
                stamped += stamp + r.output.substr(line_start, end + 1 - line_start);
            }
        }
        std::fwrite(buffer, 1, got, stdout);
        if (GetTickCount64() - began > program_time_allowed_ms) break;
    }
    if (!child.wait(program_time_allowed_ms)) {
        child.terminate();
        fail(s.program + " still ran after " + std::to_string(program_time_allowed_ms / 1000) + " s");
    }
    std::fflush(stdout);
    loopback_stop();
    // Files made large (to be streamed, to take long to read) go at once: a
    // kit's folder is a tester's.
    for (const heard::sound& one : s.sounds)
        if (one.megabytes || one.seconds >= 10) DeleteFileW((folder + L"\\sound\\" + wide(one.file) + L".wav").c_str());
    if (child.exit_status() != 0 || r.output.find("FAILED") != std::string::npos)
        fail(s.program + " failed (exit status " + std::to_string(child.exit_status()) + ")");

    return r;
}

// What was heard: the capture since the scenario began, its windows and
// runs, and the switches the program marked in it.
void read_capture(const heard::scenario& s, const capture_start& from, run_facts& r) {
    if (!s.no_device) {
        const std::string bytes = capture_read(from.offset);
        r.captured = !bytes.empty();
        r.device_opened = capture_file_count() - from.opened;
        r.capture = heard::from_s16(bytes, capture_rate());
    } else {
        r.captured = capture_named() && capture_byte_count() > 0;
    }
    std::vector<double> pitches = heard::pitches_of(s);
    pitches.push_back(warm_up_hz);
    r.labels = heard::window_labels(r.capture, pitches);
    r.runs = heard::bridge_dropout(heard::runs_of(r.labels));
    if (r.captured) std::printf("heard: %s\n", heard::describe(r.runs).c_str());
    const unsigned long long first_frame = from.offset / 4;
    for (std::size_t at = 0; (at = r.output.find("capture: ", at)) != std::string::npos; ++at) {
        const unsigned long long frame = std::strtoull(r.output.c_str() + at + 9, nullptr, 10);
        const std::size_t end = r.output.find('\n', at);
        const bool goes_on = r.output.substr(at, end - at).find("goes on") != std::string::npos;
        r.switches.push_back({static_cast<std::size_t>(frame > first_frame ? frame - first_frame : 0), !goes_on});
    }

}

void write_record(const std::wstring& path, const run_facts& r, const std::string& stamped) {
        std::string record = "rate " + std::to_string(r.capture.rate) + "\n";
        for (const heard::run& run : r.runs)
            record += "run " + (run.label == heard::quiet   ? std::string("quiet")
                                : run.label == heard::other ? std::string("other")
                                                            : std::to_string(run.label)) +
                      " " + std::to_string(run.windows) + "\n";
        write_file(path, record + stamped);
}

// Every check of the scenario's; empty when all hold.
std::string judged_all(const heard::scenario& s, const run_facts& r, bool wine) {
    bool overlaps = false, logged = false, steps_held = false;
    for (const heard::check& c : s.checks) {
        overlaps = overlaps || c.kind == "overlaps";
        steps_held = steps_held || c.kind == "steps_held";
        logged = logged || c.kind == "log" || c.kind == "logged";
        if (c.wine_only && !wine) {
            std::printf("not judged on Windows: %s %s\n", c.kind.c_str(), joined(c.fields).c_str());
            continue;
        }
        const std::string why = judged(c, r);
        if (!why.empty()) return why;
    }
    // Whatever else a scenario asks, no click and nothing at full scale
    // that its sounds do not hold.
    if (r.captured && !overlaps && !steps_held) {
        const std::vector<double> pitches = heard::pitches_of(s);  // in order
        const double highest = pitches.empty() ? warm_up_hz : std::max(warm_up_hz, pitches.back());
        const std::string why = heard::judge_steps_anywhere(r.capture, highest, 1.05, 0.01, heard::loudest_level(s));
        if (!why.empty()) return why;
    }
    if (r.captured && !overlaps) {
        const std::string why = heard::judge_no_full_scale(r.capture);
        if (!why.empty()) return why;
    }
    if (logged) {
        const std::string why = judge_log(s, r);
        if (!why.empty()) return why;
    }
    return {};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4 && argc != 5) fail("usage: heard_run SCENARIO KIT_FOLDER WORK_FOLDER [RECORD]");
    const std::string name = utf8(argv[1]);
    const std::wstring kit = argv[2], work = argv[3];
    const std::optional<std::string> text = read_wide_file(kit + L"\\scenarios\\sound_player\\heard_scenarios.txt");
    if (!text) fail("cannot read heard_scenarios.txt");
    std::string error;
    const heard::list list = heard::read_list(*text, error);
    if (!error.empty()) fail(error);
    const auto found = std::find_if(list.scenarios.begin(), list.scenarios.end(),
                                    [&](const heard::scenario& s) { return s.name == name; });
    if (found == list.scenarios.end()) fail("no scenario " + name + " in heard_scenarios.txt");
    const heard::scenario& s = *found;
    const bool wine = running_under_wine();
    if (!wine && !s.not_on_windows.empty()) finish(skip_status, "SKIP: " + s.not_on_windows);
    if (s.no_device && environment_text(L"HEARD_DEVICE") != "none")
        finish(skip_status, "SKIP: it needs a machine without a sound device, as its test's environment makes one");

    // Wine takes its DLL overrides from the environment a program starts
    // in, not from the one its parent hands it: under Wine a scenario that
    // sets them runs only where heard_run itself started with them (ctest
    // starts it so).
    for (const std::string& variable : s.environment)
        if (wine && variable.rfind("WINEDLLOVERRIDES=", 0) == 0 &&
            environment_text(L"WINEDLLOVERRIDES") != variable.substr(variable.find('=') + 1))
            finish(skip_status, "SKIP: under Wine it needs heard_run started with " + variable);

    const std::wstring folder = prepare_folder(list, s, kit, work, argv[1]);
    const capture_start from = start_capture(s, wine, folder);
    for (const std::string& variable : s.environment) {
        const std::size_t equals = variable.find('=');
        SetEnvironmentVariableW(wide(variable.substr(0, equals)).c_str(), wide(variable.substr(equals + 1)).c_str());
    }

    std::string stamped;
    run_facts r = run_program(s, folder, arguments_of(s, folder, kit, work), from, stamped);
    read_capture(s, from, r);
    if (argc == 5) write_record(argv[4], r, stamped);
    const std::string why = judged_all(s, r, wine);
    if (!why.empty()) fail(why);
    finish(0, "PASSED");
}

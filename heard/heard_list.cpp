/*
 * Turns the text of the scenario list into encodings and scenarios, and works out from a scenario
 * the pitches and the loudest level a judge needs. The reader goes line by line: each line is
 * split into fields, its first field picks the record's kind, and the rest goes into the latest
 * scenario. Order in the text therefore matters: an encoding comes before the sounds that name it,
 * and a scenario before the records it holds. The first bad line ends the reading with an empty
 * list. Expected runs are parsed twice by the same function, once to refuse bad ones and once to
 * collect their pitches.
 */
#include "heard_list.h"

#include <algorithm>
#include <cstdlib>

namespace heard {

namespace {

// Fields are parted by blanks and tabs; a carriage return counts as one too, so a line ending in
// CR LF leaves none on its last field. A line of blanks or of a comment alone gives no fields.
std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> out;
    const std::string text = line.substr(0, line.find('#'));
    std::size_t at = 0;
    while ((at = text.find_first_not_of(" \t\r", at)) != std::string::npos) {
        const std::size_t end = text.find_first_of(" \t\r", at);
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

// The whole text has to be a number: "12x" stops strtod before the end and is refused. Empty text
// is tested apart, as there strtod stops at the terminator and would pass for a zero. `value` is
// written even on failure.
bool number(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == 0;
}

}  // namespace

// "3" gives 600 and "997Hz" gives 997; -1 marks a field that is neither, so callers test for less
// than 0. "0Hz" is 0, a silence, and passes.
double pitch_of(const std::string& field) {
    double value = 0;
    if (field.size() > 2 && field.compare(field.size() - 2, 2, "Hz") == 0)
        return number(field.substr(0, field.size() - 2), value) ? value : -1;
    return number(field, value) ? 300.0 + 100.0 * value : -1;
}

// `error` is written on failure alone, so the caller hands in an empty string and tests it
// afterwards.
std::vector<wanted_run> wanted_runs(const std::vector<std::string>& fields, std::string& error) {
    std::vector<wanted_run> out;
    for (const std::string& f : fields) {
        if (f == "quiet") {
            out.push_back({quiet, 1, -1});
        } else if (f.rfind("once:", 0) == 0) {
            // 0.3 s is 30 windows of 10 ms, give or take 3.
            out.push_back({pitch_of(f.substr(5)), 27, 33});
        } else {
            // For "3:20:" the label is 600, fewest 20 and most stays -1, no bound. The second
            // colon is required even then: "3:20" is refused. Without any colon `first` is npos,
            // `first + 1` wraps to 0, and the second search finds nothing either, so the test
            // below fails before any substr is taken.
            const std::size_t first = f.find(':'), second = f.find(':', first + 1);
            double fewest = 0, most = -1;
            if (second == std::string::npos || !number(f.substr(first + 1, second - first - 1), fewest) ||
                (second + 1 < f.size() && !number(f.substr(second + 1), most))) {
                error = "not a run: " + f;
                return {};
            }
            out.push_back({pitch_of(f.substr(0, first)), static_cast<int>(fewest), static_cast<int>(most)});
        }
        // One test serves all three forms: quiet is 0 and passes, an unreadable pitch is -1.
        if (out.back().label < 0) {
            error = "not a pitch: " + f;
            return {};
        }
    }
    return out;
}

list read_list(const std::string& text, std::string& error) {
    list l;
    std::size_t at = 0;
    int line_number = 0;
    // Every failure leaves through here, so the records read so far are dropped and the error
    // tells the line, counted from 1.
    auto bad = [&](const std::string& why) {
        error = "heard_scenarios.txt:" + std::to_string(line_number) + ": " + why;
        return list{};
    };
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::vector<std::string> f = fields_of(text.substr(at, end - at));
        // After a last line without a newline this lands past the end of the text, which ends the
        // loop.
        at = end + 1;
        ++line_number;
        if (f.empty()) continue;
        bool wine_only = false;
        if (f[0] == "wine:") {
            // The mark is taken off before the kind is read, so the records below see the same
            // fields with or without it.
            wine_only = true;
            f.erase(f.begin());
            if (f.empty()) return bad("wine: without a record");
        }
        const std::string kind = f[0];
        const std::vector<std::string> rest(f.begin() + 1, f.end());
        double v[5] = {};
        if (kind == "encoding") {
            if (rest.size() != 6 || !number(rest[1], v[0]) || !number(rest[2], v[1]) || !number(rest[4], v[3]) ||
                !number(rest[5], v[4]))
                return bad("encoding NAME TAG BITS EXTENSIBLE CHANNELS RATE");
            l.encodings[rest[0]] = {unsigned(v[0]), unsigned(v[1]), rest[3] == "1", unsigned(v[3]), unsigned(v[4])};
            continue;
        }
        if (kind == "scenario") {
            if (rest.size() != 1) return bad("scenario NAME");
            l.scenarios.push_back({});
            l.scenarios.back().name = rest[0];
            continue;
        }
        // Encodings are handled above this, as they belong to the whole list and not to a
        // scenario.
        if (l.scenarios.empty()) return bad(kind + " before the first scenario");
        scenario& s = l.scenarios.back();
        if (kind == "two_tones" || kind == "large") {
            // two_tones FILE P Q ENCODING FRAMES; large FILE P ENCODING SECONDS MB
            sound one;
            const bool two = kind == "two_tones";
            if (rest.size() != (two ? 5u : 5u) || (one.hz = pitch_of(rest[1])) < 0) return bad(kind + ": FILE PITCH ...");
            one.file = rest[0];
            one.encoding = rest[two ? 3 : 2];
            if (!l.encodings.count(one.encoding)) return bad("no encoding " + one.encoding);
            if (two) {
                one.second_hz = pitch_of(rest[2]);
                if (!number(rest[4], v[0]) || one.second_hz < 0) return bad("two_tones FILE P Q ENCODING FRAMES");
                one.frames = unsigned(v[0]);
            } else {
                if (!number(rest[3], one.seconds) || !number(rest[4], v[0])) return bad("large FILE P ENCODING SECONDS MB");
                one.megabytes = unsigned(v[0]);
            }
            s.sounds.push_back(one);
        } else if (kind == "sound" || kind == "lead_in") {
            // sound FILE PITCH ENCODING [SECONDS [LEVEL]]; lead_in FILE PITCH MS SECONDS (16-bit stereo, 48 kHz)
            sound one;
            if (rest.size() < 3 || (one.hz = pitch_of(rest[1])) < 0) return bad("a sound: FILE PITCH ...");
            one.file = rest[0];
            if (kind == "sound") {
                one.encoding = rest[2];
                if (!l.encodings.count(one.encoding)) return bad("no encoding " + one.encoding);
                if (rest.size() > 3 && !number(rest[3], one.seconds)) return bad("not seconds: " + rest[3]);
                if (rest.size() > 4 && (!number(rest[4], one.level) || one.level <= 0 || one.level > 1))
                    return bad("not a level of full scale: " + rest[4]);
            } else {
                // This name is set without a look into the encodings, as the record has no
                // encoding field.
                one.encoding = "lead_in";
                if (rest.size() != 4 || !number(rest[2], one.lead_ms) || !number(rest[3], one.seconds))
                    return bad("lead_in FILE PITCH MS SECONDS");
            }
            s.sounds.push_back(one);
        } else if (kind == "program") {
            if (rest.empty()) return bad("program FILE ARGUMENT...");
            // A later program record replaces the earlier one, and the first replaces the default;
            // the words are joined again by single blanks.
            s.program.clear();
            for (const std::string& word : rest) s.program += (s.program.empty() ? "" : " ") + word;
        } else if (kind == "beside") {
            if (rest.size() != 2) return bad("beside FILE AS");
            s.beside.push_back({rest[0], rest[1]});
        } else if (kind == "environment") {
            s.environment.insert(s.environment.end(), rest.begin(), rest.end());
        } else if (kind == "first" || kind == "steps") {
            // Steps add up over several records, in the order of the text.
            std::vector<std::string>& into = kind == "first" ? s.first : s.steps;
            into.insert(into.end(), rest.begin(), rest.end());
        } else if (kind == "repeat") {
            // repeat N STEP...: the steps N times
            if (rest.size() < 2 || !number(rest[0], v[0])) return bad("repeat N STEP...");
            // "repeat 2 A B" adds A B A B; a count below 1 adds nothing.
            for (int i = 0; i < int(v[0]); ++i) s.steps.insert(s.steps.end(), rest.begin() + 1, rest.end());
        } else if (kind == "not_on_windows") {
            for (const std::string& word : rest) s.not_on_windows += (s.not_on_windows.empty() ? "" : " ") + word;
        } else if (kind == "like") {
            // like NAME: what the scenario NAME holds, then what follows
            auto same = std::find_if(l.scenarios.begin(), l.scenarios.end(),
                                     [&](const scenario& other) { return rest.size() == 1 && other.name == rest[0]; });
            // A wrong number of fields matches no scenario and ends here too. The scenario being
            // filled is already in the list, hence the test against itself.
            if (same == l.scenarios.end() || &*same == &s) return bad("like an earlier scenario NAME");
            const std::string name = s.name;
            // The copy overwrites all that the scenario held so far but its name, so `like` has to
            // stand before the scenario's other records.
            s = *same;
            s.name = name;
        } else if (kind == "warm_up") {
            if (rest.size() != 1 || rest[0] != "none") return bad("warm_up none");
            s.warm_up = false;
        } else if (kind == "file" || kind == "cut" || kind == "outside" || kind == "riff_size" || kind == "fact") {
            if (rest.empty()) return bad(kind + " FILE ...");
            s.files.push_back({kind, rest, wine_only});
        } else if (kind == "device") {
            if (rest.size() != 1 || rest[0] != "none") return bad("device none");
            s.no_device = true;
        } else if (kind == "expect") {
            std::string why;
            // Called for its error alone; the check keeps the raw fields.
            wanted_runs(rest, why);
            if (!why.empty()) return bad(why);
            // Several expect records make one.
            auto found = std::find_if(s.checks.begin(), s.checks.end(), [](const check& c) { return c.kind == "expect"; });
            if (found == s.checks.end()) s.checks.push_back({kind, rest, wine_only});
            else found->fields.insert(found->fields.end(), rest.begin(), rest.end());
        } else if (kind == "clicks" || kind == "overlaps" || kind == "steps_held" || kind == "stopped_by" || kind == "unbroken" ||
                   kind == "round" || kind == "tones" || kind == "output" || kind == "log" || kind == "logged" || kind == "opened" ||
                   kind == "threads" || kind == "memory" || kind == "nothing_captured" || kind == "heard" ||
                   kind == "level" || kind == "in_phase" || kind == "only" || kind == "private_memory") {
            // The fields are kept unchecked. A new kind has to be added to this condition, or its
            // record fails the whole list; if it names pitches, `pitches_of` has to know it as
            // well.
            s.checks.push_back({kind, rest, wine_only});
        } else {
            return bad("unknown record " + kind);
        }
    }
    return l;
}

// A pitch left out here would be unknown to the judge, which names such windows "other".
std::vector<double> pitches_of(const scenario& s) {
    std::vector<double> out;
    for (const sound& one : s.sounds) {
        if (one.hz > 0) out.push_back(one.hz);
        if (one.second_hz > 0) out.push_back(one.second_hz);
    }
    for (const check& c : s.checks) {
        if (c.kind == "expect") {
            std::string why;
            // `why` goes unread, as `read_list` has already refused expect records that do not
            // parse.
            for (const wanted_run& w : wanted_runs(c.fields, why))
                if (w.label > 0) out.push_back(w.label);
        } else if (c.kind == "tones" || c.kind == "unbroken" || c.kind == "round" || c.kind == "in_phase" ||
                   c.kind == "only") {
            // unbroken PITCH FEWEST SEAM, round FIRST SECOND WINDOWS, tones P..., in_phase PITCH, only PITCH
            const std::size_t named = c.kind == "tones" ? c.fields.size() : c.kind == "round" ? 2 : 1;
            for (std::size_t i = 0; i < named && i < c.fields.size(); ++i)
                if (pitch_of(c.fields[i]) > 0) out.push_back(pitch_of(c.fields[i]));
        }
    }
    // `unique` drops only neighbours, so the sort comes first; "3" and "600Hz" become one entry.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

double loudest_level(const scenario& s) {
    // Starting at 0.8 makes it the floor: levels 0.3 and 0.5 give 0.8, a level of 1 gives 1.
    double loudest = 0.8;
    for (const sound& one : s.sounds) loudest = std::max(loudest, one.level);
    return loudest;
}

}  // namespace heard

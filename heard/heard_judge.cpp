/*
 * Judges a recording of played tones: whether the right pitches were heard in the right order and
 * length, and whether switches, stops, pauses and level changes came without clicks, gaps or phase
 * jumps. One path cuts the capture into windows: window_labels names what a window holds, runs_of
 * folds equal neighbours into runs, and judge_runs and judge_round_length compare those. The other
 * path works on single samples, through largest_step, silence_from and least-squares fits of a
 * sine. The judges return an empty text for a pass and otherwise the reason for failing. Labels
 * handed to a judge along with a capture must come from that capture, because window numbers index
 * its samples.
 */
#include "heard_judge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace heard {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double quiet_rms = 0.002;          // of full scale
// In 16-bit terms the values -2 to 2 are silent, so a residue of a step or two does not break up a
// silence.
constexpr double silent = 2.0 / 32768.0;     // a sample at most this far from zero is silence
constexpr double silence_gap_ms = 20;        // silence that ends a sound
constexpr double break_ms = 1;               // silence inside a tone: a break, not a zero crossing
constexpr double steady_ms = 300;            // the sound's own steps are taken over so much
constexpr double before_ms = 30;             // ... ending so long before the switch
// 0.999 * 32768 is 32735.2, so in a mono 16-bit capture a value of 32736 or beyond, of either
// sign, counts as full scale.
constexpr double full_scale = 0.999;
constexpr double silent_within_ms = 50;       // a pause, from where it lands

std::string ms_text(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", ms);
    return text;
}

std::string seconds_at(const capture& c, std::size_t frame) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(frame) / c.rate);
    return text;
}

// The two special labels are tested before the rounding, so they do not print as numbers. Pitches
// round to whole hertz: 440.4 gives 440. judge_runs compares these texts, so pitches that round
// alike are the same to it.
std::string label_text(double label) {
    if (label == quiet) return "quiet";
    if (label == other) return "other";
    return std::to_string(static_cast<int>(std::lround(label)));
}

bool is_silent(float sample) { return std::fabs(sample) <= silent; }

// The largest sample-to-sample step in [from, to), steps out of a silence
// of `quiet_frames` or more left out.
// Steps into a silence that sound follows within the gap that ends a sound
// (a break of the mixer's) are left out too.
double largest_step(const capture& c, std::size_t from, std::size_t to, std::size_t quiet_frames,
                    std::size_t* where = nullptr) {
    // Callers pass break_ms in frames, and the length that ends a sound is scaled from it: 48
    // quiet frames give a gap of 48 * 20 = 960. With quiet_frames 0 both exclusions below are off
    // and plain steps are measured.
    const std::size_t gap = quiet_frames * static_cast<std::size_t>(silence_gap_ms / break_ms);
    const std::vector<float>& s = c.samples;
    to = std::min(to, s.size());
    double largest = 0;
    std::size_t silent_run = 0;
    // Starts early enough that a silence already running at `from` has been counted to
    // quiet_frames by the time the first step is judged. The floor of 1 keeps s[n - 1] inside the
    // samples.
    const std::size_t lead = from > quiet_frames + 1 ? from - quiet_frames - 1 : 1;
    for (std::size_t n = lead; n < to; ++n) {
        silent_run = is_silent(s[n - 1]) ? silent_run + 1 : 0;
        if (n < from) continue;
        // Sound starting out of a long enough silence may begin at any level, so that step is no
        // click.
        if (quiet_frames > 0 && silent_run >= quiet_frames) continue;
        if (quiet_frames > 0 && is_silent(s[n]) && !is_silent(s[n - 1])) {
            std::size_t length = 0;
            while (n + length < s.size() && length < gap && is_silent(s[n + length])) ++length;
            // Only a silence of middle length is excused. With 48 quiet frames, 100 silent frames
            // followed by sound are skipped; 10 are taken for a zero crossing, and 960, or silence
            // up to the capture's end, for a real stop, and in both cases the step still counts.
            if (length >= quiet_frames && length < gap && n + length < s.size()) continue;
        }
        const double step = std::fabs(static_cast<double>(s[n]) - s[n - 1]);
        if (step > largest) {
            // `where` is written only for a step above zero, so callers give it a usable value
            // first.
            largest = step;
            if (where) *where = n;
        }
    }
    return largest;
}

// The first frame at or after `from` that begins `gap` frames of silence.
std::size_t silence_from(const capture& c, std::size_t from, std::size_t gap) {
    std::size_t run = 0;
    for (std::size_t n = from; n < c.samples.size(); ++n) {
        run = is_silent(c.samples[n]) ? run + 1 : 0;
        // Steps back to the start of the run: with a gap of 3 and silent frames 10, 11 and 12, the
        // test holds at n = 12 and 10 is returned. Silence from before `from` is not counted.
        if (run >= gap) return n + 1 - run;
    }
    // The sample count stands for "no such silence"; callers compare it with their own limit
    // instead of testing for a special value.
    return c.samples.size();
}

// The window must lie wholly within the samples; nothing is checked here, so callers bound the
// index.
double window_rms(const capture& c, std::size_t index) {
    const unsigned w = c.window();
    double energy = 0;
    for (unsigned i = 0; i < w; ++i) energy += double(c.samples[index * w + i]) * c.samples[index * w + i];
    return std::sqrt(energy / w);
}

}  // namespace

// Mixes interleaved little-endian 16-bit frames down to mono by averaging the channels. Bytes
// after the last whole frame are dropped. `channels` must be at least 1, since the frame size
// divides by it.
capture from_s16(const std::string& bytes, unsigned rate, unsigned channels) {
    capture c;
    c.rate = rate;
    const std::size_t frame = 2 * channels, frames = bytes.size() / frame;
    c.samples.resize(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        double sum = 0;
        for (unsigned ch = 0; ch < channels; ++ch) {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + f * frame + 2 * ch);
            // The cast restores the sign: bytes 00 C0 join to 49152, which becomes -16384 and so
            // -0.5. Reading bytes through unsigned char keeps the low byte from being
            // sign-extended over the high one.
            sum += static_cast<std::int16_t>(p[0] | p[1] << 8) / 32768.0;
        }
        c.samples[f] = static_cast<float>(sum / channels);
    }
    return c;
}

// Label i describes frames i * w up to (i + 1) * w; a partial window at the end gets no label. A
// label is a copy of an entry of `pitches` or one of the two special values, which is why other
// functions can compare labels with == although they are doubles.
std::vector<double> window_labels(const capture& c, const std::vector<double>& pitches) {
    const unsigned w = c.window();
    std::vector<double> hann(w);
    for (unsigned i = 0; i < w; ++i) hann[i] = 0.5 - 0.5 * std::cos(2 * pi * i / w);
    std::vector<double> labels;
    for (std::size_t index = 0; (index + 1) * w <= c.samples.size(); ++index) {
        const double rms = window_rms(c, index);
        if (rms < quiet_rms) {
            labels.push_back(quiet);
            continue;
        }
        const float* s = c.samples.data() + index * w;
        // Correlates the window with a sine and a cosine, so the result does not depend on the
        // tone's phase. The Hann weights keep a tone that does not fit the window a whole number
        // of times from leaking far into other pitches.
        auto strength = [&](double p) {
            double re = 0, im = 0;
            for (unsigned i = 0; i < w; ++i) {
                const double angle = 2 * pi * p * i / c.rate;
                re += s[i] * hann[i] * std::cos(angle);
                im += s[i] * hann[i] * std::sin(angle);
            }
            // A tone of amplitude A sums to about A * w / 4, one half from the Hann weights and
            // one half from the mean of a squared sine, so the factor 4 / w gives A back.
            return 4 * std::sqrt(re * re + im * im) / w;  // Hann: a gain of 1/2
        };
        double best = other, strongest = 0;
        for (double p : pitches) {
            const double amplitude = strength(p);
            if (amplitude > strongest) strongest = amplitude, best = p;
        }
        // A tone of that pitch alone holds nearly all of the window's level,
        // and is stronger there than 4% either side: a tone between the
        // pitches known (a file played at another rate) is none of them.
        const bool alone = strongest > 0.7 * rms * std::sqrt(2.0);
        // For a best pitch of 440 the neighbours tried are 457.6 and 422.4 Hz. `best` must be
        // above zero, so a window where no pitch had any strength does not reach the comparison.
        const bool peak = best > 0 && strongest >= strength(best * 1.04) && strongest >= strength(best * 0.96);
        labels.push_back(alone && peak ? best : other);
    }
    return labels;
}

// Merges equal neighbours first, then lets a run shorter than `shortest` be swallowed by the one
// before it. The total number of windows is kept, so positions summed over runs still match the
// capture.
std::vector<run> runs_of(const std::vector<double>& labels, int shortest) {
    std::vector<run> merged;
    for (double label : labels) {
        if (!merged.empty() && merged.back().label == label) ++merged.back().windows;
        else merged.push_back({label, 1});
    }
    std::vector<run> kept;
    for (const run& r : merged) {
        // With shortest 2, runs A x3, B x1, A x2 become A x4 and then A x6: once B is absorbed,
        // the following A meets its own label and must join it, or two equal runs would stand side
        // by side.
        if (!kept.empty() && (r.windows < shortest || kept.back().label == r.label)) kept.back().windows += r.windows;
        else kept.push_back(r);
    }
    // A short run that the capture begins with (a window that holds the
    // device's first silence and the first tone) joins the run after it.
    if (kept.size() > 1 && kept[0].windows < shortest) {
        kept[1].windows += kept[0].windows;
        kept.erase(kept.begin());
    }
    return kept;
}

// Joins two runs of one pitch around a short quiet run. Only the first such place is bridged, so a
// second dropout still shows in the result.
std::vector<run> bridge_dropout(const std::vector<run>& runs, int longest) {
    for (std::size_t i = 0; i + 2 < runs.size(); ++i) {
        const run &first = runs[i], &gap = runs[i + 1], &then = runs[i + 2];
        if (first.label == then.label && first.label != quiet && first.label != other && gap.label == quiet &&
            gap.windows <= longest) {
            std::vector<run> bridged(runs.begin(), runs.begin() + static_cast<long>(i));
            // The quiet windows are left out of the sum: 5 windows, a gap of 1 and 4 more give a
            // run of 9, not 10.
            bridged.push_back({first.label, first.windows + then.windows});
            bridged.insert(bridged.end(), runs.begin() + static_cast<long>(i) + 3, runs.end());
            return bridged;
        }
    }
    return runs;
}

std::string describe(const std::vector<run>& runs) {
    std::string out;
    for (const run& r : runs) out.append(out.empty() ? "" : ", ").append(label_text(r.label)).append(" x").append(std::to_string(r.windows));
    return out;
}

// Takes the runs by value because it cuts the leading quiet and warm-up runs off its own copy. The
// order of labels is judged before the lengths, so a wrong sequence is reported as a whole.
std::string judge_runs(std::vector<run> runs, double warm_up, const std::vector<wanted_run>& wanted) {
    std::size_t at = 0;
    while (at < runs.size() && (runs[at].label == quiet || runs[at].label == warm_up)) ++at;
    runs.erase(runs.begin(), runs.begin() + static_cast<long>(at));
    std::string labels, wanted_labels;
    for (const run& r : runs) labels.append(labels.empty() ? "" : " ").append(label_text(r.label));
    for (const wanted_run& w : wanted) wanted_labels.append(wanted_labels.empty() ? "" : " ").append(label_text(w.label));
    if (labels != wanted_labels) return "heard " + labels + ", expected " + wanted_labels;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Equal texts mean equally many runs here, since a label's text holds no space, so
        // wanted[i] exists for each run. A negative `most` means no upper limit.
        const wanted_run& w = wanted[i];
        if (runs[i].windows < w.fewest || (w.most >= 0 && runs[i].windows > w.most))
            return label_text(w.label) + ": " + std::to_string(runs[i].windows) + " windows, expected " +
                   std::to_string(w.fewest) + " to " + (w.most < 0 ? std::string("any") : std::to_string(w.most));
    }
    return {};
}

// Measures each switch against the sound itself: the largest step around the switch may be at most
// `ratio` times the largest step the tones make in a steady stretch. This needs no knowledge of
// pitch or level. The first failing switch ends the judging.
std::string judge_switches(const capture& c, const std::vector<switch_at>& switches, double ratio, double span_ms) {
    const std::size_t span = c.frames_of_ms(span_ms), steady = c.frames_of_ms(steady_ms),
                      before = c.frames_of_ms(before_ms), quiet_frames = c.frames_of_ms(break_ms);
    for (const switch_at& at : switches) {
        const std::size_t m = at.frame;
        if (m >= c.samples.size()) return "a switch at " + seconds_at(c, m) + ", past the capture's end";
        std::size_t end = m + span;
        if (at.silent_after) {
            const std::size_t quiet_at = silence_from(c, m, c.frames_of_ms(silence_gap_ms));
            if (quiet_at > m + span)
                return "a stop at " + seconds_at(c, m) + " not silent within " + ms_text(span_ms) + " (silent " +
                       ms_text((quiet_at - m) * 1000.0 / c.rate) + " after it)";
            // One past the first silent frame, so that the step down into the silence is measured
            // too; a sound cut off hard shows exactly there.
            end = quiet_at + 1;
        }
        // The steady stretch ends ahead of the mark, clear of the change itself. A mark too near
        // the capture's start gives an empty stretch at 0 instead of wrapping the unsigned
        // subtraction.
        const std::size_t steady_end = m > before ? m - before : 0;
        double own = largest_step(c, steady_end > steady ? steady_end - steady : 0, steady_end, 0);
        // When another tone follows, its steps count as the tones' own as well: a higher or louder
        // tone makes larger steps without any click.
        if (!at.silent_after) own = std::max(own, largest_step(c, end, end + steady, 0));
        // Must come before the ratios below, which divide by `own`.
        if (own == 0) return "no sound before the switch at " + seconds_at(c, m);
        std::size_t where = m;
        const double step = largest_step(c, m, end, quiet_frames, &where);
        char text[160];
        if (step > ratio * own) {
            std::snprintf(text, sizeof text, "a click at %s: a step of %.4f, the tones' own %.4f (%.2fx)",
                          seconds_at(c, where).c_str(), step, own, step / own);
            return text;
        }
        std::snprintf(text, sizeof text, "switch at %s: largest step %.2fx the tones' own%s%s\n",
                      seconds_at(c, m).c_str(), step / own, at.silent_after ? ", silent after " : "",
                      at.silent_after ? ms_text((end - 1 - m) * 1000.0 / c.rate).c_str() : "");
        std::fputs(text, stdout);
    }
    return {};
}

std::string judge_steps_anywhere(const capture& c, double highest_hz, double ratio, double noise, double level) {
    // The largest difference between neighbouring samples of a sine of amplitude `level`. At 1000
    // Hz, a rate of 48000 and a level of 0.5 it is 0.5 * 2 * sin(pi / 48), about 0.065. Lower
    // pitches step less, so the highest one sets the limit.
    const double own = level * 2 * std::sin(pi * highest_hz / c.rate);
    std::size_t where = 0;
    const double step = largest_step(c, 0, c.samples.size(), c.frames_of_ms(break_ms), &where);
    char text[160];
    if (step > ratio * own + noise) {
        std::snprintf(text, sizeof text, "a click at %s: a step of %.4f, a tone of %.0f Hz makes %.4f",
                      seconds_at(c, where).c_str(), step, highest_hz, own);
        return text;
    }
    std::snprintf(text, sizeof text, "largest step %.4f, a tone of %.0f Hz makes %.4f\n", step, highest_hz, own);
    std::fputs(text, stdout);
    return {};
}

std::string judge_no_full_scale(const capture& c) {
    for (std::size_t n = 0; n < c.samples.size(); ++n)
        if (std::fabs(c.samples[n]) >= full_scale) return "a frame at full scale at " + seconds_at(c, n);
    return {};
}

std::string judge_stopped_by(const capture& c, const std::vector<double>& labels, double pitch, std::size_t frame,
                             double ms) {
    // The division rounds down, so the window that holds the deadline is already counted. With
    // windows of 100 frames and a deadline at frame 1250, counting begins at window 12.
    const std::size_t limit = (frame + c.frames_of_ms(ms)) / c.window();
    int late = 0;
    for (std::size_t i = limit; i < labels.size(); ++i) late += labels[i] == pitch;
    if (late) return label_text(pitch) + ": " + std::to_string(late) + " windows heard more than " + ms_text(ms) +
                     " after the stop at " + seconds_at(c, frame);
    return {};
}

namespace {

// The part of samples[from, from + count) that a sine of `hz` whose level
// follows a parabola across them leaves unexplained: the rms of what the
// least-squares fit misses over the rms of the samples, silent ones left out.
double unexplained(const capture& c, std::size_t from, std::size_t count, double hz, double& level) {
    constexpr int terms = 6;  // sin and cos times 1, t, t^2
    // The tone at sample n, its level allowed to change smoothly over the
    // stretch: sin and cos times 1, t and t^2, t running from -1 to 1.
    const auto tone_basis = [&](std::size_t n, double (&basis)[terms]) {
        // Using t from -1 to 1 keeps the powers of t of similar size, which keeps the elimination
        // well conditioned.
        const double t = (double(n - from) / count) * 2 - 1;
        const double angle = 2 * pi * hz * double(n) / c.rate;
        const double s = std::sin(angle), k = std::cos(angle);
        const double powers[3] = {1, t, t * t};
        for (int p = 0; p < 3; ++p) basis[2 * p] = powers[p] * s, basis[2 * p + 1] = powers[p] * k;
    };
    double normal[terms][terms + 1] = {};
    double energy = 0;
    int used = 0;
    for (std::size_t n = from; n < from + count; ++n) {
        const float sample = c.samples[n];
        if (is_silent(sample)) continue;
        double basis[terms];
        tone_basis(n, basis);
        for (int i = 0; i < terms; ++i) {
            for (int j = 0; j < terms; ++j) normal[i][j] += basis[i] * basis[j];
            normal[i][terms] += basis[i] * sample;
        }
        energy += double(sample) * sample;
        ++used;
    }
    level = used ? std::sqrt(energy / used) : 0;
    // Six free terms would match a handful of samples almost whatever they were, so under 12
    // sounding samples nothing is called unexplained. The return also keeps the division by `used`
    // and `level` at the end from meeting zero.
    if (used < 2 * terms) return 0;
    // Gaussian elimination with partial pivoting; a term the samples do
    // not tell apart (a few samples only) is left at zero.
    double x[terms] = {};
    for (int col = 0; col < terms; ++col) {
        int pivot = col;
        for (int r = col + 1; r < terms; ++r)
            if (std::fabs(normal[r][col]) > std::fabs(normal[pivot][col])) pivot = r;
        for (int k = 0; k <= terms; ++k) std::swap(normal[col][k], normal[pivot][k]);
        if (std::fabs(normal[col][col]) < 1e-9) continue;
        // Clears the column above the pivot as well as below it, so each unknown can then be read
        // off its own row without back substitution.
        for (int r = 0; r < terms; ++r) {
            if (r == col) continue;
            const double factor = normal[r][col] / normal[col][col];
            for (int k = col; k <= terms; ++k) normal[r][k] -= factor * normal[col][k];
        }
    }
    for (int i = 0; i < terms; ++i) x[i] = std::fabs(normal[i][i]) < 1e-9 ? 0 : normal[i][terms] / normal[i][i];
    double missed = 0;
    for (std::size_t n = from; n < from + count; ++n) {
        const float sample = c.samples[n];
        if (is_silent(sample)) continue;
        double basis[terms];
        tone_basis(n, basis);
        double fit = 0;
        for (int i = 0; i < terms; ++i) fit += x[i] * basis[i];
        missed += (sample - fit) * (sample - fit);
    }
    return std::sqrt(missed / used) / level;
}

}  // namespace

// Walks the capture from `frame` to its end in 5 ms windows. A remainder shorter than a window is
// not judged, and quiet windows pass but still count in the printed number.
std::string judge_tone_or_silence(const capture& c, double pitch, std::size_t frame) {
    const std::size_t window = c.frames_of_ms(5);
    double worst = 0;
    std::size_t windows = 0;
    for (std::size_t from = frame; from + window <= c.samples.size(); from += window, ++windows) {
        double level = 0;
        const double missed = unexplained(c, from, window, pitch, level);
        if (level < quiet_rms) continue;
        char text[200];
        if (missed > 0.1) {
            std::snprintf(text, sizeof text,
                          "at %s a 5 ms window is neither the tone of %.0f Hz, a fade of it, nor silence: level %.3f, "
                          "%.0f%% of it not the tone",
                          seconds_at(c, from).c_str(), pitch, level, missed * 100);
            return text;
        }
        worst = std::max(worst, missed);
    }
    std::printf("%zu windows of 5 ms from %s: the tone or silence, at most %.1f%% of a window not the tone\n", windows,
                seconds_at(c, frame).c_str(), worst * 100);
    return {};
}

std::string judge_unbroken(const capture& c, const std::vector<double>& labels, double pitch, int fewest_windows,
                           int seam_window) {
    std::vector<std::size_t> sounding;
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (labels[i] == pitch) sounding.push_back(i);
    if (sounding.size() < static_cast<std::size_t>(fewest_windows))
        return std::to_string(sounding.size()) + " windows of " + label_text(pitch) + ", expected " +
               std::to_string(fewest_windows) + " or more";
    // Relies on the count check above having left at least one entry, which holds when
    // fewest_windows is 1 or more.
    const std::size_t first = sounding.front(), last = sounding.back();
    std::vector<double> inside(labels.begin() + static_cast<long>(first), labels.begin() + static_cast<long>(last) + 1);
    std::vector<bool> skipped(inside.size() + 2, false);
    // A shortest run of 1 merges without absorbing anything, so each break stays visible. One or
    // two quiet windows in a row are let through here; three, or any other label, fail.
    for (const run& r : runs_of(inside, 1))
        if (r.label != pitch && (r.label != quiet || r.windows > 2))
            return "not heard without a break: " + describe(runs_of(inside, 1));
    for (std::size_t i = 0; i < inside.size(); ++i) {
        if (inside[i] == pitch) continue;
        // Here i counts from the first sounding window, so seam_window must as well. A negative
        // value turns the check off.
        if (seam_window >= 0 && std::abs(static_cast<long>(i) - seam_window) <= 5)
            return "a break where the loop comes round, window " + std::to_string(i);
        // The neighbours of a break may be partly silent and would look like a dip in level, so
        // they are left out too. The two spare entries in `skipped` keep i + 1 in range at the
        // end.
        skipped[i] = skipped[i + 1] = true;
        if (i > 0) skipped[i - 1] = true;
    }
    std::vector<double> levels;
    // The two windows at each end are left out, as the sound may begin or end inside them.
    for (std::size_t i = 2; i + 2 < inside.size(); ++i)
        if (!skipped[i]) levels.push_back(window_rms(c, first + i));
    if (levels.empty()) return "too short to judge its level";
    std::vector<double> sorted = levels;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    // The median is the yardstick because a few weak windows hardly move it, whereas they would
    // pull a mean down with them.
    const double median = sorted[sorted.size() / 2], lowest = *std::min_element(levels.begin(), levels.end());
    std::printf("%zu windows; level median %.4f, lowest %.4f\n", inside.size(), median, lowest);
    if (lowest < 0.8 * median) return "a dip in the level: a gap in the sound";
    return {};
}

std::string judge_round_length(const std::vector<run>& runs, double first, double second, double windows) {
    std::vector<int> starts;
    int at = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // A round is counted from where `first` takes over from `second`; a `first` that opens the
        // runs has nothing before it and is not a start.
        if (i > 0 && runs[i].label == first && runs[i - 1].label == second) starts.push_back(at);
        at += runs[i].windows;
    }
    if (starts.size() < 5) return std::to_string(starts.size()) + " rounds heard, expected at least 5";
    // Averaging over the rounds evens out the rounding to whole windows: starts at 10, 30, 50, 71
    // and 90 give 80 / 4 = 20.
    const double round = double(starts.back() - starts.front()) / double(starts.size() - 1);
    std::printf("a round: %.2f windows, expected %.2f\n", round, windows);
    if (std::fabs(round - windows) > 1.0) return "a round of " + std::to_string(round) + " windows";
    return {};
}

namespace {

double rms_between(const capture& c, std::size_t from, std::size_t to) {
    double energy = 0;
    for (std::size_t n = from; n < to; ++n) energy += double(c.samples[n]) * c.samples[n];
    return to > from ? std::sqrt(energy / double(to - from)) : 0;
}

// The tone of `hz` over [from, to) as a sin(wt) + b cos(wt), t the frame.
struct fitted_tone {
    double a = 0, b = 0, omega = 0;
    double amplitude() const { return std::hypot(a, b); }
    double phase() const { return std::atan2(b, a); }
    double at(double t) const { return a * std::sin(omega * t) + b * std::cos(omega * t); }
};

// Solves the two normal equations for a and b. The angle uses the absolute frame number, so phases
// fitted over different stretches of one capture can be compared directly. The range must lie
// within the samples; an empty one leaves the amplitude at 0.
fitted_tone fit_tone(const capture& c, double hz, std::size_t from, std::size_t to) {
    fitted_tone tone;
    tone.omega = 2 * pi * hz / c.rate;
    double ss = 0, sc = 0, cc = 0, xs = 0, xc = 0;
    for (std::size_t n = from; n < to; ++n) {
        const double s = std::sin(tone.omega * n), k = std::cos(tone.omega * n), x = c.samples[n];
        ss += s * s, sc += s * k, cc += k * k, xs += x * s, xc += x * k;
    }
    const double det = ss * cc - sc * sc;
    if (det != 0) {
        tone.a = (xs * cc - xc * sc) / det;
        tone.b = (xc * ss - xs * sc) / det;
    }
    return tone;
}

// Where a ramp over [from, to) reaches silence: the gain of each frame
// against the tone (where the tone is far from a zero crossing), a line
// fitted to the gains between 0.1 and 0.9, the frame where it is 0. NaN
// where there is no ramp.
double ramp_silent_at(const capture& c, const fitted_tone& tone, std::size_t from, std::size_t to) {
    const double amplitude = tone.amplitude();
    double n_points = 0, st = 0, sg = 0, stt = 0, stg = 0;
    for (std::size_t t = from; t < to && t < c.samples.size(); ++t) {
        const double expected = tone.at(double(t));
        if (std::fabs(expected) < 0.4 * amplitude) continue;
        const double gain = c.samples[t] / expected;
        if (gain <= 0.1 || gain >= 0.9) continue;
        n_points += 1, st += double(t), sg += gain, stt += double(t) * t, stg += double(t) * gain;
    }
    const double det = n_points * stt - st * st;
    // Fewer than 8 usable gains are too few to trust a line, and a zero determinant has no
    // solution.
    if (n_points < 8 || det == 0) return std::nan("");
    const double slope = (n_points * stg - st * sg) / det, offset = (sg - slope * st) / n_points;
    // The zero of gain = offset + slope * t, usually between two frames: offset 5 and slope -0.01
    // give 500. It serves falling and rising ramps alike.
    return slope != 0 ? -offset / slope : std::nan("");
}

}  // namespace

std::string judge_level_change(const capture& c, std::size_t frame, double db, double tolerance) {
    const std::size_t before_end = frame > c.frames_of_ms(before_ms) ? frame - c.frames_of_ms(before_ms) : 0;
    const std::size_t before_start = before_end > c.frames_of_ms(steady_ms) ? before_end - c.frames_of_ms(steady_ms) : 0;
    // Waits 150 ms after the change before measuring, so that a gradual change has time to finish.
    // The bounds check on the next line also covers the earlier stretch.
    const std::size_t after_start = frame + c.frames_of_ms(150), after_end = after_start + c.frames_of_ms(steady_ms);
    if (after_end > c.samples.size()) return "the capture ends before the change at " + seconds_at(c, frame) + " is heard";
    const double before = rms_between(c, before_start, before_end), after = rms_between(c, after_start, after_end);
    // Also keeps the ratio and its logarithm finite. Half the level comes out as about -6.02 dB.
    if (before <= quiet_rms || after <= quiet_rms) return "no tone on both sides of the change at " + seconds_at(c, frame);
    const double change = 20 * std::log10(after / before);
    char text[160];
    std::snprintf(text, sizeof text, "level at %s: %+.2f dB, expected %+.2f dB", seconds_at(c, frame).c_str(), change,
                  db);
    if (std::fabs(change - db) > tolerance) return text;
    std::printf("%s\n", text);
    return {};
}

// Fits the tone before the pause and after it, finds where each ramp meets silence, and checks
// that the second tone continues the first from the sample where it stopped.
std::string judge_goes_on_in_phase(const capture& c, double pitch, std::size_t pause_frame, std::size_t resume_frame,
                                   double radians) {
    const std::size_t window = c.frames_of_ms(200), settle = c.frames_of_ms(30);
    // Must come first: the subtractions below are unsigned and would wrap if the pause lay too
    // near the capture's start.
    if (pause_frame < window + settle || resume_frame <= pause_frame) return "the marks of the pause are out of order";
    const fitted_tone before = fit_tone(c, pitch, pause_frame - settle - window, pause_frame - settle);
    if (before.amplitude() < 0.1) return "no tone of " + label_text(pitch) + " before the pause";
    const std::size_t silent_at = silence_from(c, pause_frame, c.frames_of_ms(silence_gap_ms));
    if (silent_at >= resume_frame) return "not silent between the pause and its going on";
    std::size_t back = resume_frame;
    while (back < c.samples.size() && std::fabs(c.samples[back]) < 0.05) ++back;
    if (back + settle + window > c.samples.size()) return "the tone did not go on after " + seconds_at(c, resume_frame);
    // Starts 30 ms after the tone is first heard again, so the rise does not lower the fitted
    // amplitude.
    const fitted_tone after = fit_tone(c, pitch, back + settle, back + settle + window);
    if (std::fabs(after.amplitude() / before.amplitude() - 1) > 0.05) return "the tone went on at another level";
    const double faded = ramp_silent_at(c, before, silent_at - std::min(silent_at, settle), silent_at);
    const double rose = ramp_silent_at(c, after, back - std::min(back, c.frames_of_ms(5)), back + settle);
    if (std::isnan(faded) || std::isnan(rose)) return "no fade-out and rise found around the pause";
    // Where the pause lands: the first frame the tone is heard below 0.9 of itself.
    std::size_t lands = pause_frame;
    while (lands < silent_at && (std::fabs(before.at(double(lands))) < 0.4 * before.amplitude() ||
                                 c.samples[lands] / before.at(double(lands)) >= 0.9))
        ++lands;
    const double fade_ms = (faded - double(lands)) * 1000.0 / c.rate;
    // The sound's sample that the fade-out ended on is the one the rise
    // starts from: the tone after is the tone before, `gap` frames later.
    const double gap = rose - faded;
    // A tone delayed by `gap` frames has its phase lowered by omega * gap, so adding that back
    // leaves 0 when nothing was lost or repeated. The remainder folds the result into -pi to pi,
    // so whole periods do not count.
    const double off = std::remainder(after.phase() - before.phase() + before.omega * gap, 2 * pi);
    char text[200];
    std::snprintf(text, sizeof text,
                  "pause at %s: silent %.1f ms after it landed (%.1f ms after the mark), went on %.1f ms later "
                  "%+.2f rad (%+.1f frames) from where it stopped",
                  seconds_at(c, pause_frame).c_str(), fade_ms, (silent_at - pause_frame) * 1000.0 / c.rate,
                  gap * 1000.0 / c.rate, off, off / before.omega);
    if (std::fabs(off) > radians || fade_ms > silent_within_ms) return text;
    std::printf("%s\n", text);
    return {};
}

}  // namespace heard

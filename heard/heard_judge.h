// What a capture of the sound device holds, judged against what a scenario
// expects: the same judge for Wine's ALSA file capture and for WASAPI
// loopback on Windows, and for the recorded captures of its own tests.
// A capture is mono samples of -1..1 at its rate; what is heard is cut
// into 10 ms windows, each named by the strongest of the pitches the
// scenario knows, "quiet", or "other" (a mixture, or a pitch not known).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace heard {

constexpr double quiet = 0;
constexpr double other = -1;

struct capture {
    unsigned rate = 48000;
    std::vector<float> samples;
    unsigned window() const { return rate / 100; }  // frames of 10 ms
    std::size_t frames_of_ms(double ms) const { return static_cast<std::size_t>(ms * rate / 1000); }
};

// A raw capture of 16-bit little-endian frames of `channels`, mixed to mono.
capture from_s16(const std::string& bytes, unsigned rate, unsigned channels = 2);

std::vector<double> window_labels(const capture& c, const std::vector<double>& pitches);

struct run {
    double label;
    int windows;
    bool operator==(const run&) const = default;
};

// Runs of labels; runs shorter than `shortest` windows (the edges of a
// tone, a fade) join the run before them, or at the capture's start the
// run after them.
std::vector<run> runs_of(const std::vector<double>& labels, int shortest = 3);

// The first dropout of a starved mixer bridged: a tone, at most
// `longest` windows of quiet, the same tone again become one run, counted
// without the gap. Wine's mixer, starved of time on a busy machine, writes
// silence until it catches up: the tone is late, not cut. Only one is
// bridged, so that a gap that a fault makes again and again still shows.
std::vector<run> bridge_dropout(const std::vector<run>& runs, int longest = 10);

std::string describe(const std::vector<run>& runs);

struct wanted_run {
    double label;
    int fewest, most;  // windows; most < 0: no bound
};

// Empty when the runs after the warm-up (every run up to the first that is
// neither quiet nor `warm_up`) are the wanted ones; else why not.
std::string judge_runs(std::vector<run> runs, double warm_up, const std::vector<wanted_run>& wanted);

// Each switch the program asked for (a stop, a restart, a replacement, a
// change of level, a pause) at a frame of the capture: where its fade
// lands, within `span_ms` after, no sample-to-sample step larger than
// `ratio` times the tones' own (the largest step over the steady 300 ms
// before it, and over the 300 ms after the span where sound goes on).
// Steps out of a silence of a millisecond or more are not judged: a tone
// starts at zero, and a starved mixer comes back in mid-wave.
struct switch_at {
    std::size_t frame;
    bool silent_after;  // a stop: silence within `span_ms`
};
std::string judge_switches(const capture& c, const std::vector<switch_at>& switches, double ratio = 1.05,
                           double span_ms = 100);

// Anywhere in the capture, switches marked or not (a restart, a
// replacement, a cut, a change of level, a pause): no step larger than
// `ratio` times the largest a tone of `highest_hz` at 0.8 of full scale
// makes, and `noise` more for the encodings' own error. Steps out of a
// silence and into a short one are left out, as for the switches.
// `level`: the loudest sound's, where one is louder than 0.8.
std::string judge_steps_anywhere(const capture& c, double highest_hz, double ratio = 1.05, double noise = 0.01,
                                 double level = 0.8);

// No frame at full scale (a clip) where the sounds themselves hold none:
// the tones are at 0.8 of it.
std::string judge_no_full_scale(const capture& c);

// No window of `pitch` later than `ms` after `frame`: a stop heard late.
std::string judge_stopped_by(const capture& c, const std::vector<double>& labels, double pitch, std::size_t frame,
                             double ms);

// From `frame` on, every 5 ms window the tone of `pitch` (steady, rising or
// fading) or silence: nothing else, no noise. A window is the tone where a
// sine of that pitch, its level changing smoothly across the window, holds
// all of its samples but silent ones (a starved mixer's) within a tenth
// of their level.
std::string judge_tone_or_silence(const capture& c, double pitch, std::size_t frame);

// A tone that plays on without a break: windows of `pitch` from its first
// to its last, none of them anything else but at most two of quiet
// (a starved mixer) away from `seam_window` (the windows from its first
// where a loop comes round), and no window's level under 0.8 of the median.
std::string judge_unbroken(const capture& c, const std::vector<double>& labels, double pitch, int fewest_windows,
                           int seam_window);

// A loop whose tone changes from `first` to `second` halfway: the mean
// windows between the starts of its rounds, and whether it is `windows`
// (to one window).
std::string judge_round_length(const std::vector<run>& runs, double first, double second, double windows);

// A change of level at `frame` (a mark): the capture's level over the
// 300 ms after the change has landed (150 ms on) against the 300 ms before
// it, `db` within `tolerance`.
std::string judge_level_change(const capture& c, std::size_t frame, double db, double tolerance = 0.5);

// A tone of `pitch` paused at `pause_frame` and let go on at `resume_frame`
// (two marks): silent within 50 ms of where the pause lands in the
// capture (where the tone first falls below 0.9 of itself), and going on
// from the same
// sample: the tone after the gap is the tone before it moved on by the
// gap alone. The gap is where the fade-out and the rise each reach
// silence, found from their ramps against the tone on either side; the
// tone's phase after it is to be within `radians` of the phase before.
std::string judge_goes_on_in_phase(const capture& c, double pitch, std::size_t pause_frame, std::size_t resume_frame,
                                   double radians = 0.35);

}  // namespace heard

/*
 * Keeps trace lines in order and checks expectations against those not yet matched. Lines are
 * never removed: a check that holds flags its line, and later searches start from the top and skip
 * flagged ones. The single-line checks share one search, limited to a source or, when that is
 * empty, open to all, so lines of different sources may interleave freely under expect_line but
 * not under expect_next_line.
 */
#include "trace_log.h"

namespace {

bool of_source(std::string_view line, std::string_view source) {
    return source.empty() || trace_source(line) == source;
}

// Index of the first unmatched line of the source, or lines.size().
std::size_t first_unmatched(const trace_log& log, std::string_view source) {
    std::size_t i = 0;
    while (i < log.lines.size() && (log.matched[i] || !of_source(log.lines[i], source))) ++i;
    return i;
}

std::string mismatch(std::string_view what, std::string_view expected, const trace_log& log,
                     std::size_t found) {
    std::string message = "expected ";
    message.append(what).append(": ").append(expected).append("\n  found: ");
    message += found < log.lines.size() ? log.lines[found] : std::string("(no such line)");
    return message;
}

}  // namespace

std::string_view trace_source(std::string_view line) {
    const auto colon = line.find(": ");
    return colon == std::string_view::npos ? std::string_view{} : line.substr(0, colon);
}

void trace_append(trace_log& log, std::string line) {
    log.lines.push_back(std::move(line));
    // Both vectors grow together, because the checks use one index for both.
    log.matched.push_back(false);
}

std::string expect_line(trace_log& log, std::string_view line) {
    const std::string_view source = trace_source(line);
    // An empty source would make the search below accept lines of any source, so such an
    // expectation is refused.
    if (source.empty()) return "an expected line reads \"<source>: <text>\": " + std::string(line);
    const std::size_t i = first_unmatched(log, source);
    // On a mismatch nothing is flagged, so the same line is still the next candidate.
    if (i == log.lines.size() || log.lines[i] != line)
        return mismatch("the next " + std::string(source) + " line", line, log, i);
    log.matched[i] = true;
    return {};
}

std::string expect_next_line(trace_log& log, std::string_view line) {
    const std::size_t i = first_unmatched(log, {});
    if (i == log.lines.size() || log.lines[i] != line) return mismatch("the next line", line, log, i);
    log.matched[i] = true;
    return {};
}

std::string expect_no_line(const trace_log& log, std::string_view source) {
    const std::size_t i = first_unmatched(log, source);
    if (i == log.lines.size()) return {};
    return "expected no further " + (source.empty() ? std::string("trace") : std::string(source)) +
           " line\n  found: " + log.lines[i];
}

std::string expect_line_count(trace_log& log, std::string_view source, std::string_view prefix,
                              std::size_t count) {
    std::size_t found = 0;
    std::vector<std::size_t> hits;
    for (std::size_t i = 0; i < log.lines.size(); ++i) {
        if (log.matched[i] || !of_source(log.lines[i], source)) continue;
        std::string_view text = log.lines[i];
        // Drops the source and its ": ", so the prefix is compared with the text alone: for source
        // "log", "log: start" loses 5 characters. With an empty source the prefix is compared with
        // the whole line.
        text.remove_prefix(source.empty() ? 0 : source.size() + 2);
        if (text.substr(0, prefix.size()) != prefix) continue;
        ++found;
        hits.push_back(i);
    }
    // Hits are flagged even when the count turns out wrong.
    for (std::size_t i : hits) log.matched[i] = true;
    if (found == count) return {};
    return "expected " + std::to_string(count) + " " + std::string(source) + " lines starting \"" +
           std::string(prefix) + "\"\n  found: " + std::to_string(found);
}

void trace_forget(trace_log& log, std::string_view source) {
    for (std::size_t i = 0; i < log.lines.size(); ++i)
        if (of_source(log.lines[i], source)) log.matched[i] = true;
}

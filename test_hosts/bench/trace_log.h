// The bench's trace: every line in the order it happened, and what the
// scenario's expectations have already matched. A line reads
// "<source>: <text>"; its source is everything before the first ": ".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct trace_log {
    std::vector<std::string> lines;
    std::vector<bool> matched;  // one flag per line
};

std::string_view trace_source(std::string_view line);

void trace_append(trace_log& log, std::string line);

// Each check gives an empty text when it holds, else a readable message.
// The first unmatched line of the expected line's own source must be it.
std::string expect_line(trace_log& log, std::string_view line);
// The first unmatched line of any source must be it.
std::string expect_next_line(trace_log& log, std::string_view line);
// No unmatched line of that source (of any source when empty).
std::string expect_no_line(const trace_log& log, std::string_view source);
// Exactly count unmatched lines of the source start with the prefix ("" for
// every line of it); they become matched.
std::string expect_line_count(trace_log& log, std::string_view source, std::string_view prefix,
                              std::size_t count);
// Marks every line of the source (of any source when empty) as matched.
void trace_forget(trace_log& log, std::string_view source);

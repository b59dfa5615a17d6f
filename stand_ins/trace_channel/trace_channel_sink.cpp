// The in-process packaging: lines go to the sink the host set.
#include <cstdarg>
#include <cstdio>

#include "trace_channel.h"

namespace {
constinit trace_sink_fn current_sink = nullptr;
}

void set_trace_sink(trace_sink_fn sink) { current_sink = sink; }

bool trace_wanted() { return current_sink != nullptr; }

void emit_trace(const char* format, ...) {
    if (!current_sink) return;
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    current_sink(line);
}

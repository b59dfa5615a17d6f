// Where the stand-ins (the panel table, the native library fakes) report
// each call: one formatted line per call, handed to whoever set the sink.
// With no sink set nothing is formatted, so the stand-ins cost little.
#pragma once

using trace_sink_fn = void (*)(const char* line);

void set_trace_sink(trace_sink_fn sink);
bool trace_wanted();

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void emit_trace(const char* format, ...);

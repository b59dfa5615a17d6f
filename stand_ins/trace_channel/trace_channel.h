// How every stand-in reports the calls it receives: one line per call,
// "<source>: <what happened>", e.g. "GaugeSound: TerminateSounds()".
//
// Two packagings, chosen at link time:
//   trace_channel       in the host's own process (the bench's panel, the
//                       native fakes): lines go to the sink the host set;
//                       with no sink nothing is formatted, so it costs little.
//   trace_channel_dll   inside a stand-in DLL: lines go to the loading
//                       program's exported bench_trace (the bench and the
//                       full-life host export it), found at every call, or
//                       to standard output under any other program.
//
// Host side of the DLL packaging:
//   extern "C" __declspec(dllexport) void __cdecl bench_trace(const char* line);
#pragma once

using trace_sink_fn = void (*)(const char* line);

// In-process packaging only.
void set_trace_sink(trace_sink_fn sink);

bool trace_wanted();

// printf-style; a line longer than 1023 characters is cut, never overrun.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void emit_trace(const char* format, ...);

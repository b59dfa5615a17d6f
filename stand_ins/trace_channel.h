// How a stand-in library reports the calls it receives. When the host
// program exports "bench_trace" (the test bench does), each line goes there,
// so that it lands in the host's trace in call order; otherwise the line is
// written to standard output. Windows only; header-only so that every
// stand-in DLL stays free of link-time dependencies on the host.
//
// Host side:  extern "C" __declspec(dllexport) void __cdecl bench_trace(const char* line);
// A line reads "<library>: <what happened>", e.g. "GaugeSound: TerminateSounds()".
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstdio>

using bench_trace_fn = void(__cdecl*)(const char* line);

inline void trace_channel_send(const char* line) {
    // Looked up at every call: the host may or may not export it, and a
    // stand-in keeps no state of its own about who loaded it.
    auto trace = reinterpret_cast<bench_trace_fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "bench_trace")));
    if (trace) {
        trace(line);
        return;
    }
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// printf-style; a line longer than the buffer is cut, never overrun.
inline void trace_channel_printf(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    trace_channel_send(line);
}

// The packaging inside a stand-in DLL: lines go to the loading program.
#include <windows.h>

#include <cstdarg>
#include <cstdio>

#include "trace_channel.h"

namespace {

using bench_trace_fn = void(__cdecl*)(const char* line);

void send(const char* line) {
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

}  // namespace

bool trace_wanted() { return true; }

void emit_trace(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    send(line);
}

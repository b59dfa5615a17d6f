/*
 * Measures the calling process's memory by walking its address space and by reading the system's
 * working set counters. Between start_private_peak and stop_private_peak a polling thread keeps
 * the highest walked total in the caller's struct, which must therefore outlive that thread.
 */
#include "process_memory.h"

#include <psapi.h>

std::size_t private_bytes() {
    std::size_t total = 0;
    MEMORY_BASIC_INFORMATION region;
    for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        // At the top of the address space the end of a region can wrap to a low address; without
        // this check the walk would start over.
        if (static_cast<const char*>(region.BaseAddress) + region.RegionSize < at) break;
    }
    return total;
}

namespace {

PROCESS_MEMORY_COUNTERS counters() {
    PROCESS_MEMORY_COUNTERS c = {};
    c.cb = sizeof c;
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
    return c;
}

DWORD WINAPI watch_private(void* argument) {
    auto& watch = *static_cast<private_peak*>(argument);
    while (!watch.stop) {
        const std::size_t now = private_bytes();
        if (now > watch.peak) watch.peak = now;
        Sleep(2);
    }
    return 0;
}

}  // namespace

std::size_t working_set_bytes() { return counters().WorkingSetSize; }
std::size_t peak_working_set_bytes() { return counters().PeakWorkingSetSize; }

void start_private_peak(private_peak& watch) {
    watch.peak = private_bytes();
    watch.stop = 0;
    watch.thread = CreateThread(nullptr, 0, watch_private, &watch, 0, nullptr);
}

std::size_t stop_private_peak(private_peak& watch) {
    InterlockedExchange(&watch.stop, 1);
    WaitForSingleObject(watch.thread, INFINITE);
    CloseHandle(watch.thread);
    // The thread has ended, so peak no longer changes; this last sample catches growth since its
    // final pass.
    const std::size_t now = private_bytes();
    return now > watch.peak ? now : watch.peak;
}

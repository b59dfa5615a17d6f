// What the bench reads of its own process's memory (its threads, clock
// and CPU time: process_figures.h of the Windows test support).
#pragma once

#include <windows.h>

#include <cstddef>

// Committed private memory, summed over the address space (Wine reports no
// private usage through GetProcessMemoryInfo).
std::size_t private_bytes();
std::size_t working_set_bytes();
std::size_t peak_working_set_bytes();  // since the process started

// The most private memory seen while it runs: a thread of its own samples
// it every few milliseconds.
struct private_peak {
    HANDLE thread = nullptr;
    volatile LONG stop = 0;
    volatile std::size_t peak = 0;
};
void start_private_peak(private_peak& watch);
std::size_t stop_private_peak(private_peak& watch);

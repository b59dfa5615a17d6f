// What a test or a benchmark reads of its own process from outside the
// player: how many threads it has (what the engine adds), a clock and the
// CPU time of all its threads.
#pragma once

int process_thread_count();
double now_us();
double process_cpu_ms();  // GetProcessTimes: every thread, kernel and user

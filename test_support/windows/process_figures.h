// How many threads the calling process has: what the player's engine adds
// is seen from outside it.
#pragma once

int process_thread_count();

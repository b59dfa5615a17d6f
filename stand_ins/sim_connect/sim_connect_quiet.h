// SimConnect as the benchmarks meet it: the five calls only return, and
// Open hands out quiet_sim_link. The recording stand-in (sim_connect_calls)
// costs more than the gauge's own work, so a benchmark would measure it.
#pragma once

#include "sim_connect_api.h"

extern const sim_connect_handle quiet_sim_link;

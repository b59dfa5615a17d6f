// Condenses a payload trace for lifecycle tests: the per-value lines of a
// transfer or of the definitions lose their details, and repeats collapse,
// e.g. "(station read; SimConnect: SimConnect_SetDataOnSimObject(handle 1)) x40".
#pragma once

#include <string>
#include <vector>

std::vector<std::string> summary(const std::vector<std::string>& log);

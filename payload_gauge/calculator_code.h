// The three ways this module runs calculator code through the panel system.
// The service's own success result is never examined.
#pragma once

#include <cstdint>

// Integer result only; the integer starts at 0, so code that yields no
// integer reads as 0.
std::int32_t read_integer(const char* code);

// Floating-point result only, written into `value`.
void read_float(const char* code, double& value);

// No result requested.
void run_code(const char* code);

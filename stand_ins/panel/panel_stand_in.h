// The stand-in panel system's services table: every service either module
// calls, at its slot, over the variable store, each call reported through
// the trace sink as "panel: <service>(<arguments>) -> <result>". Every other
// slot traps (stand_ins/panel_table).
#pragma once

#include <cstddef>
#include <cstdint>

#include "panel_table.h"

const PANELS& panel_stand_in();
// The same services, for a host that builds a table of only some of them.
const stand_in_services& panel_stand_in_services();

// Clears the variables and the call count.
void panel_stand_in_reset();

// Every service call since the last reset.
std::uint64_t panel_call_count();

// Names the element pointers the module passes (traces must not show
// addresses). Without one, every non-null pointer reads "element".
using pointer_namer_fn = void (*)(const void* pointer, char* out, std::size_t size);
void set_pointer_namer(pointer_namer_fn namer);

// The calculator code as the panel system evaluates it: read through each
// non-null result pointer (the integer result is the value truncated toward
// zero), or write. 1 for a form it knows, 0 otherwise.
std::int32_t evaluate_calculator_code(const char* code, double* fvalue, std::int32_t* ivalue);

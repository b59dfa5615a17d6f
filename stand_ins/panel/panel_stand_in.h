// The stand-in panel system's services table: every service either module
// calls, at its slot, over the variable store, each call reported through
// the trace sink as "panel: <service>(<arguments>) -> <result>". Every other
// slot traps (stand_ins/panel_table).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "panel_table.h"

const PANELS& panel_stand_in();
// The same services, for a host that builds a table of only some of them.
const stand_in_services& panel_stand_in_services();

// Clears the variables, the call count and the two options below.
void panel_stand_in_reset();

// Calculator code that reads this variable yields no result: the result
// pointers keep what they held, as when the panel system cannot answer.
void panel_stand_in_withhold_reads_of(std::string_view name);

// The trace also shows what each result pointer held before the call, e.g.
// "execute_calculator_code("(L:A,bool)", null, ivalue holding 0, null)",
// so that a test sees a module reset its buffer before each read.
void panel_stand_in_trace_result_buffers(bool shown);

// Every service call since the last reset.
std::uint64_t panel_call_count();

// Names the element pointers the module passes (traces must not show
// addresses). Without one, every non-null pointer reads "element".
using pointer_namer_fn = void (*)(const void* pointer, char* out, std::size_t size);
void set_pointer_namer(pointer_namer_fn namer);

// The calculator code as the panel system evaluates it: read through each
// non-null result pointer (the integer result is the value truncated toward
// zero), or write; code that reads a withheld variable leaves the pointers
// as they are. 1 for a form it knows, 0 otherwise.
std::int32_t evaluate_calculator_code(const char* code, double* fvalue, std::int32_t* ivalue);

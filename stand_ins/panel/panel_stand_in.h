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

// How identifiers are handed out: 1, 2, 3 ... as the trace shows them, or
// scattered (0x1000, 0x1025, ...) so that a module that passes positions
// where identifiers belong is caught.
enum class panel_identifiers : std::uint8_t { counted, scattered };

// Clears the variables, the call count, the observer and the options below.
void panel_stand_in_reset(panel_identifiers identifiers = panel_identifiers::counted);

// Calculator code that reads this variable, or with the second call any
// variable, yields no result: the result pointers keep what they held, as
// when the panel system cannot answer.
void panel_stand_in_withhold_reads_of(std::string_view name);
void panel_stand_in_withhold_every_read(bool withheld);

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

// The integer result of a read: the value truncated toward zero; NaN gives
// 0 and values beyond the 32-bit range the nearest limit.
std::int32_t integer_result_of(double value);

enum class panel_call_kind : std::uint8_t {
    register_named_variable, check_named_variable, get_named_variable_value,
    set_named_variable_value, execute_calculator_code,
};

// One named-variable or calculator-code call as it was made, with its
// result. Fields a call does not have stay null or 0.
struct panel_call {
    panel_call_kind kind;
    const char* name = nullptr;  // register, check
    const char* code = nullptr;  // execute_calculator_code
    std::int32_t id = 0;         // register, check: returned; get, set: given
    double value = 0.0;          // get: returned; set: given
    bool fvalue_given = false, ivalue_given = false, svalue_given = false;  // execute_calculator_code
};
using panel_call_observer = void (*)(const panel_call& call);
void set_panel_call_observer(panel_call_observer observer);  // null: none

// The calculator code as the panel system evaluates it: read through each
// non-null result pointer (the integer result is the value truncated toward
// zero), or write; code that reads a withheld variable leaves the pointers
// as they are. 1 for a form it knows, 0 otherwise.
std::int32_t evaluate_calculator_code(const char* code, double* fvalue, std::int32_t* ivalue);

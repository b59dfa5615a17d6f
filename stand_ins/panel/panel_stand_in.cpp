/*
 * Serves the panel's variable, calculator and element list calls in process, keeping named
 * variables in the variable store and passing calculator code to the code reader. Each service
 * raises one call counter and traces itself when a trace is wanted; the variable and calculator
 * services also tell the observer. The services are gathered in one constant, from which the panel
 * table is built. Counter, options and observer are unlocked process-wide state, and a reset
 * clears the options and the observer, so it has to come before they are set.
 */
#include "panel_stand_in.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <type_traits>

#include "calculator_code_reader.h"
#include "panel_table.h"
#include "trace_channel.h"
#include "value_text.h"
#include "variable_store.h"

namespace {

constinit std::uint64_t call_count = 0;
constinit pointer_namer_fn current_namer = nullptr;
constinit bool result_buffers_shown = false;
constinit bool every_read_withheld = false;
constinit panel_call_observer observer = nullptr;

void observe(const panel_call& call) {
    if (observer) observer(call);
}

// The transparent comparison lets read_variable look up a string_view without building a string.
std::set<std::string, std::less<>>& withheld_variables() {
    static std::set<std::string, std::less<>> names;
    return names;
}

// Whether the calculator code run last read a withheld variable.
constinit bool withheld_read = false;

// Handed to the code reader as its read function. The real value is returned even for a withheld
// variable, so the code branches and writes as usual; the flag only makes evaluate_calculator_code
// hold back the result.
double read_variable(std::string_view name) {
    if (every_read_withheld || withheld_variables().contains(name)) withheld_read = true;
    return variable_value_by_name(name);
}

// "fvalue", or with the option "fvalue holding 2"; "null" for no pointer.
struct argument_text {
    char text[48];
};

// The buffer is read only with the option on. With it off, a caller may pass a buffer it has not
// initialised.
template <typename value_type>
argument_text result_argument(const char* name, const value_type* pointer) {
    argument_text out{};
    if (!pointer)
        std::snprintf(out.text, sizeof out.text, "null");
    else if (!result_buffers_shown)
        std::snprintf(out.text, sizeof out.text, "%s", name);
    else if constexpr (std::is_same_v<value_type, double>)
        std::snprintf(out.text, sizeof out.text, "%s holding %s", name, format_value(*pointer).text);
    else
        std::snprintf(out.text, sizeof out.text, "%s holding %d", name, *pointer);
    return out;
}

struct pointer_text {
    char text[64];
};

// The text starts as zeros, so a namer that writes nothing leaves an empty string.
pointer_text name_pointer(const void* pointer) {
    pointer_text out{};
    if (!pointer)
        std::snprintf(out.text, sizeof out.text, "null");
    else if (current_namer)
        current_namer(pointer, out.text, sizeof out.text);
    else
        std::snprintf(out.text, sizeof out.text, "element");
    return out;
}

std::int32_t FSAPI register_named_variable(const char* name) {
    ++call_count;
    // Store, observer and trace all get the empty name in place of null.
    if (!name) name = "";
    const std::int32_t id = variable_register(name);
    observe({.kind = panel_call_kind::register_named_variable, .name = name, .id = id});
    if (trace_wanted()) emit_trace("panel: register_named_variable(\"%s\") -> %d", name, id);
    return id;
}

std::int32_t FSAPI check_named_variable(const char* name) {
    ++call_count;
    if (!name) name = "";
    const std::int32_t id = variable_find(name);
    observe({.kind = panel_call_kind::check_named_variable, .name = name, .id = id});
    if (trace_wanted()) emit_trace("panel: check_named_variable(\"%s\") -> %d", name, id);
    return id;
}

double FSAPI get_named_variable_value(std::int32_t id) {
    ++call_count;
    const double value = variable_value(id);
    observe({.kind = panel_call_kind::get_named_variable_value, .id = id, .value = value});
    if (trace_wanted())
        emit_trace("panel: get_named_variable_value(%d) -> %s", id, format_value(value).text);
    return value;
}

void FSAPI set_named_variable_value(std::int32_t id, double value) {
    ++call_count;
    // The store is changed before the observer is told, so an observer that reads the variable
    // back finds it already set.
    variable_set(id, value);
    observe({.kind = panel_call_kind::set_named_variable_value, .id = id, .value = value});
    if (trace_wanted())
        emit_trace("panel: set_named_variable_value(%d, %s)", id, format_value(value).text);
}

std::int32_t FSAPI execute_calculator_code(const char* code, double* fvalue,
                                           std::int32_t* ivalue, const char** svalue) {
    ++call_count;
    // Told before the code runs, so the observer still sees the variables as they were. The code
    // pointer is passed on as given and may be null.
    observe({.kind = panel_call_kind::execute_calculator_code,
             .code = code,
             .fvalue_given = fvalue != nullptr,
             .ivalue_given = ivalue != nullptr,
             .svalue_given = svalue != nullptr});
    // Asked once, so that the buffer texts made before the evaluation and the outputs added after
    // it follow the same answer.
    const bool traced = trace_wanted();
    // Before the call: the option shows what the buffers held.
    const argument_text fvalue_before = traced ? result_argument("fvalue", fvalue) : argument_text{};
    const argument_text ivalue_before = traced ? result_argument("ivalue", ivalue) : argument_text{};
    const std::int32_t result = evaluate_calculator_code(code, fvalue, ivalue);
    if (traced) {
        char outputs[96] = "";
        // withheld_read still belongs to the evaluation just made, so a refused or withheld call
        // adds no outputs to its line.
        const bool answered = result && !withheld_read;
        if (answered && fvalue)
            std::snprintf(outputs, sizeof outputs, ", fvalue %s", format_value(*fvalue).text);
        if (answered && ivalue) {
            // The second output goes after the first, as in ", fvalue 2, ivalue 2". The length is
            // measured on the text itself, because snprintf's return value would also count
            // characters it had cut off; it is at most 95, which leaves room for the terminator.
            const auto used = std::char_traits<char>::length(outputs);
            std::snprintf(outputs + used, sizeof outputs - used, ", ivalue %d", *ivalue);
        }
        emit_trace("panel: execute_calculator_code(\"%s\", %s, %s, %s) -> %d%s", code ? code : "",
                   fvalue_before.text, ivalue_before.text, svalue ? "svalue" : "null", result,
                   outputs);
    }
    return result;
}

// The element list services touch no variables and do not tell the observer. Their element pointer
// goes only to name_pointer, and only while a trace is wanted.
void FSAPI element_list_query(void* element) {
    ++call_count;
    if (trace_wanted()) emit_trace("panel: element_list_query(%s)", name_pointer(element).text);
}

// The handle is padded to eight hex digits, so 0x400000 reads 0x00400000; a larger one prints in
// full.
void FSAPI element_list_install(void* element, void* resource_handle) {
    ++call_count;
    if (trace_wanted())
        emit_trace("panel: element_list_install(%s, 0x%08llx)", name_pointer(element).text,
                   static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(resource_handle)));
}

void FSAPI element_list_initialize(void* element) {
    ++call_count;
    if (trace_wanted())
        emit_trace("panel: element_list_initialize(%s)", name_pointer(element).text);
}

void FSAPI element_list_update(void* element) {
    ++call_count;
    if (trace_wanted()) emit_trace("panel: element_list_update(%s)", name_pointer(element).text);
}

void FSAPI element_list_generate(void* element, std::uint32_t phase) {
    ++call_count;
    if (trace_wanted())
        emit_trace("panel: element_list_generate(%s, %u)", name_pointer(element).text,
                   static_cast<unsigned>(phase));
}

void FSAPI element_list_plot(void* element) {
    ++call_count;
    if (trace_wanted()) emit_trace("panel: element_list_plot(%s)", name_pointer(element).text);
}

void FSAPI element_list_kill(void* element) {
    ++call_count;
    if (trace_wanted()) emit_trace("panel: element_list_kill(%s)", name_pointer(element).text);
}

// Designated initializers must keep the order in which stand_in_services declares its members, or
// this does not compile.
constexpr stand_in_services services{
    .element_list_query = element_list_query,
    .element_list_install = element_list_install,
    .element_list_initialize = element_list_initialize,
    .element_list_update = element_list_update,
    .element_list_generate = element_list_generate,
    .element_list_plot = element_list_plot,
    .element_list_kill = element_list_kill,
    .check_named_variable = check_named_variable,
    .register_named_variable = register_named_variable,
    .get_named_variable_value = get_named_variable_value,
    .set_named_variable_value = set_named_variable_value,
    .execute_calculator_code = execute_calculator_code,
};

// Initialised as a constant, so the table is ready before any dynamic initialisation that may ask
// for it.
constinit const PANELS table = make_panel_table(services);

}  // namespace

const PANELS& panel_stand_in() { return table; }

const stand_in_services& panel_stand_in_services() { return services; }

// The pointer namer is not touched and stays in force across resets until set_pointer_namer
// changes it.
void panel_stand_in_reset(panel_identifiers identifiers) {
    if (identifiers == panel_identifiers::scattered)
        variables_reset(0x1000, 37);
    else
        variables_reset();
    call_count = 0;
    withheld_variables().clear();
    every_read_withheld = false;
    result_buffers_shown = false;
    observer = nullptr;
}

// Names add up until the next reset and are compared exactly, including case.
void panel_stand_in_withhold_reads_of(std::string_view name) {
    withheld_variables().emplace(name);
}

// Independent of the named variables: switching this off leaves those withheld.
void panel_stand_in_withhold_every_read(bool withheld) { every_read_withheld = withheld; }

void set_panel_call_observer(panel_call_observer new_observer) { observer = new_observer; }

// Converting a double outside the target's range is undefined in C++, so NaN and both ends are
// dealt with before the cast: 3e9 gives 2147483647, and -2.9 gives -2.
std::int32_t integer_result_of(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);  // truncates toward zero
}

void panel_stand_in_trace_result_buffers(bool shown) { result_buffers_shown = shown; }

// Counts calls made through the services; a direct evaluate_calculator_code is not included.
std::uint64_t panel_call_count() { return call_count; }

void set_pointer_namer(pointer_namer_fn namer) { current_namer = namer; }

// Returns 1 for any code that was understood, which does not mean the buffers were written: "1
// (>L:X)" sets X, leaves nothing on the stack and returns 1 with both buffers untouched.
std::int32_t evaluate_calculator_code(const char* code, double* fvalue, std::int32_t* ivalue) {
    // Reads only ever set the flag, so it has to be cleared before each run.
    withheld_read = false;
    const calculator_result result =
        run_calculator_code(code ? code : "", {read_variable, variable_set_by_name});
    if (!result.understood) return 0;
    // One withheld read anywhere in the code holds back the result, even if its value was popped
    // again. The code's writes have already been made by then.
    if (result.has_value && !withheld_read) {
        if (fvalue) *fvalue = result.value;
        if (ivalue) *ivalue = integer_result_of(result.value);
    }
    return 1;
}

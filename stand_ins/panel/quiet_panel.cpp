/*
 * Fills a services table with functions that ignore their arguments, so calling one costs little
 * more than the call itself. The one piece of shared state is a global that each variable read
 * returns. Slots with no service in the list trap.
 */
#include "quiet_panel.h"

#include "panel_table.h"

double quiet_panel_value = 0.0;

namespace {

// Each name gets identifier 0, which is enough because the read and write services never look at
// it.
std::int32_t FSAPI register_named_variable(const char*) { return 0; }
std::int32_t FSAPI check_named_variable(const char*) { return 0; }
double FSAPI get_named_variable_value(std::int32_t) { return quiet_panel_value; }
void FSAPI set_named_variable_value(std::int32_t, double) {}
// The result buffers keep what the caller put there before the call.
std::int32_t FSAPI execute_calculator_code(const char*, double*, std::int32_t*, const char**) {
    return 1;
}
void FSAPI element_routine(void*) {}
void FSAPI element_install(void*, void*) {}
void FSAPI element_generate(void*, std::uint32_t) {}

}  // namespace

constinit PANELS quiet_panel = make_panel_table({
    .element_list_query = element_routine,
    .element_list_install = element_install,
    .element_list_initialize = element_routine,
    .element_list_update = element_routine,
    .element_list_generate = element_generate,
    .element_list_plot = element_routine,
    .element_list_kill = element_routine,
    .check_named_variable = check_named_variable,
    .register_named_variable = register_named_variable,
    .get_named_variable_value = get_named_variable_value,
    .set_named_variable_value = set_named_variable_value,
    .execute_calculator_code = execute_calculator_code,
});

/*
 * Runs calculator code through the panel services table, passing an address for the one result
 * wanted and null for the others.
 */
#include "calculator_code.h"

#include "panel_services.h"

std::int32_t read_integer(const char* code) {
    std::int32_t value = 0;
    panel_services().execute_calculator_code(code, nullptr, &value, nullptr);
    return value;
}

void read_float(const char* code, double& value) {
    panel_services().execute_calculator_code(code, &value, nullptr, nullptr);
}

void run_code(const char* code) {
    panel_services().execute_calculator_code(code, nullptr, nullptr, nullptr);
}

/*
 * Supplies the names, units and calculator code of each definition id, the gauge's choice of panel
 * services and the text form of events. Ids run through the stations first, 0 to 39, then the
 * tanks, 40 to 50. The strings are built together on first use and then only read.
 */
#include "payload_world.h"

#include <cstdio>

#include "data_definitions.h"

namespace payload_world {
namespace {

// The constructor below indexes the tank names up to tank_count, so a table of another size must
// not compile.
static_assert(fuel_tank_variables.size() == tank_count);

struct texts {
    std::array<std::string, value_count> datums;
    std::array<std::string, value_count> variables;
    std::array<std::string, value_count> expressions;
    texts() {
        for (int n = 1; n <= station_count; ++n) {
            // Ids count from 0 but stations from 1. Id 0 has the panel variable "PAYLOAD STATION
            // WEIGHT1", the datum "PAYLOAD STATION WEIGHT:1" with a colon, and the code
            // "(L:PAYLOAD STATION WEIGHT1,kilogram)".
            variables[n - 1] = "PAYLOAD STATION WEIGHT" + std::to_string(n);
            datums[n - 1] = "PAYLOAD STATION WEIGHT:" + std::to_string(n);
            expressions[n - 1] = "(L:" + variables[n - 1] + ",kilogram)";
        }
        // A tank's panel variable bears the simulation variable's name.
        for (int t = 0; t < tank_count; ++t) {
            variables[station_count + t] = fuel_tank_variables[t];
            datums[station_count + t] = variables[station_count + t];
            expressions[station_count + t] = "(L:" + variables[station_count + t] + ",percent)";
        }
    }
};

// The strings live until the program ends, so callers may keep the references the accessors
// return.
const texts& all_texts() {
    static const texts t;
    return t;
}

}  // namespace

// The id is not checked here or in the accessors below; callers must keep it within 0 to 50.
const std::string& datum_name(int define_id) { return all_texts().datums[define_id]; }
const char* units_name(int define_id) { return define_id < station_count ? "kilogram" : "percent"; }
const std::string& value_variable(int define_id) { return all_texts().variables[define_id]; }
const std::string& value_expression(int define_id) { return all_texts().expressions[define_id]; }

stand_in_services payload_gauge_services(const stand_in_services& all) {
    return {.element_list_query = all.element_list_query,
            .element_list_install = all.element_list_install,
            .element_list_initialize = all.element_list_initialize,
            .element_list_update = all.element_list_update,
            .element_list_generate = all.element_list_generate,
            .element_list_plot = all.element_list_plot,
            .element_list_kill = all.element_list_kill,
            .execute_calculator_code = all.execute_calculator_code};
}

const char* flag_variable(int flag) {
    // The order must follow the flag enumeration. One name too many fails to compile, but one too
    // few would leave a null pointer.
    constexpr const char* names[flag_count] = {"PAYLOAD DATA LOADED", "PAYLOAD SAVE", "FUEL SAVE"};
    return names[flag];
}

std::string describe(const event& e) {
    // The longest line, a set with three full-width integers, stays below 120 characters.
    char text[200];
    switch (e.kind) {
    case op::open: std::snprintf(text, sizeof text, "SimConnect_Open(arguments ok=%d)", e.a); break;
    case op::add: std::snprintf(text, sizeof text, "SimConnect_AddToDataDefinition(id %d, handle ok=%d, arguments ok=%d)", e.a, e.b, e.c); break;
    case op::set:
        // The value appears as its bits, so that NaNs and signed zeros stay distinct: 1.0 reads
        // 0x3ff0000000000000.
        std::snprintf(text, sizeof text, "SimConnect_SetDataOnSimObject(id %d, handle ok=%d, arguments ok=%d, 0x%016llx)",
                      e.a, e.b, e.c, static_cast<unsigned long long>(e.bits));
        break;
    case op::text: std::snprintf(text, sizeof text, "SimConnect_Text(handle ok=%d, arguments ok=%d)", e.b, e.c); break;
    case op::close: std::snprintf(text, sizeof text, "SimConnect_Close(handle ok=%d)", e.b); break;
    case op::console: std::snprintf(text, sizeof text, "standard output (text ok=%d)", e.a); break;
    }
    return text;
}

}  // namespace payload_world

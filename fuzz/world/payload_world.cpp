/*
 * Builds the calculator-code, datum and variable texts once, and translates between them and the
 * numbers that events carry. Stations and tanks share one numbering, stations first, so a single
 * index picks the matching datum, variable and unit. Incoming code text is turned into a number by
 * exact comparison, and events are turned back into readable lines from the same tables.
 */
#include "payload_world.h"

#include <cstdio>

#include "data_definitions.h"

namespace payload_world {
namespace {

// The constructor below reads one name per tank, so a shorter list would be read past its end and
// a longer one would lose tanks.
static_assert(fuel_tank_variables.size() == tank_count);

struct texts {
    std::array<std::string, code_count> codes;
    std::array<std::string, value_count> datums;
    std::array<std::string, value_count> variables;
    texts() {
        codes[read_loaded] = "(L:PAYLOAD DATA LOADED,bool)";
        codes[set_loaded] = "1 (>L:PAYLOAD DATA LOADED,bool)";
        codes[clear_loaded] = "0 (>L:PAYLOAD DATA LOADED,bool)";
        codes[read_payload_save] = "(L:PAYLOAD SAVE,bool)";
        codes[clear_payload_save] = "0 (>L:PAYLOAD SAVE,bool)";
        codes[read_fuel_save] = "(L:FUEL SAVE,bool)";
        codes[clear_fuel_save] = "0 (>L:FUEL SAVE,bool)";
        // Stations count from 1 in their names but from 0 in the tables: n = 2 fills slot 1 with
        // "PAYLOAD STATION WEIGHT2" as variable and "PAYLOAD STATION WEIGHT:2", with a colon, as
        // datum.
        for (int n = 1; n <= station_count; ++n) {
            variables[n - 1] = "PAYLOAD STATION WEIGHT" + std::to_string(n);
            codes[first_value_read + n - 1] = "(L:" + variables[n - 1] + ",kilogram)";
            datums[n - 1] = "PAYLOAD STATION WEIGHT:" + std::to_string(n);
        }
        // A tank's panel variable bears the simulation variable's name.
        for (int t = 0; t < tank_count; ++t) {
            variables[station_count + t] = fuel_tank_variables[t];
            codes[first_value_read + station_count + t] = "(L:" + variables[station_count + t] + ",percent)";
            datums[station_count + t] = variables[station_count + t];
        }
    }
};

// Built on first use and kept until exit, so the references handed out below stay valid.
const texts& all_texts() {
    static const texts t;
    return t;
}

}  // namespace

// Gives -1 for null or for text that differs in even one character or space.
int code_from_text(const char* text) {
    if (text == nullptr) return -1;
    for (int i = 0; i < code_count; ++i)
        if (all_texts().codes[i] == text) return i;
    return -1;
}

// Indexes without a check, so a -1 from code_from_text must be caught first, as describe does.
const std::string& code_text(int number) { return all_texts().codes[number]; }
const std::string& datum_name(int define_id) { return all_texts().datums[define_id]; }
// The units must agree with those written into the read codes above.
const char* units_name(int define_id) { return define_id < station_count ? "kilogram" : "percent"; }
const std::string& value_variable(int define_id) { return all_texts().variables[define_id]; }

const char* flag_variable(int flag) {
    constexpr const char* names[flag_count] = {"PAYLOAD DATA LOADED", "PAYLOAD SAVE", "FUEL SAVE"};
    return names[flag];
}

std::string describe(const event& e) {
    char text[200];
    switch (e.kind) {
    case op::code:
        std::snprintf(text, sizeof text, "execute_calculator_code(%s, float %d, int %d, text %d)",
                      e.a >= 0 ? code_text(e.a).c_str() : "<unknown code>", e.b, e.c, e.d);
        break;
    case op::open: std::snprintf(text, sizeof text, "SimConnect_Open(arguments ok=%d)", e.a); break;
    case op::add: std::snprintf(text, sizeof text, "SimConnect_AddToDataDefinition(id %d, handle ok=%d, arguments ok=%d)", e.a, e.b, e.c); break;
    case op::set:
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

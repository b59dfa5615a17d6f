/*
 * Copies panel variables to the user's aircraft: each definition's calculator code yields a
 * double, which goes out under that definition's id. The two transfers differ only in the span
 * they pass, and rely on open_sim_link having added the ids.
 */
#include "payload_transfer.h"

#include <span>

#include "calculator_code.h"
#include "data_definitions.h"
#include "sim_link.h"

namespace {

void send_definitions(std::span<const data_definition> definitions) {
    if (sim_link == nullptr) return;
    double value = 0.0;
    for (const data_definition& definition : definitions) {
        // A read that yields nothing sends 0, not the previous value.
        value = 0.0;
        read_float(definition.read_expression.c_str(), value);
        // The size is one double, 8 bytes, matching the FLOAT64 type given when the definitions
        // were added.
        SimConnect_SetDataOnSimObject(sim_link, definition.define_id, SIMCONNECT_OBJECT_ID_USER,
                                      SIMCONNECT_DATA_SET_FLAG_DEFAULT, 0, sizeof value, &value);
    }
}

}  // namespace

void send_payload_stations() { send_definitions(payload_station_definitions); }

void send_fuel_tanks() { send_definitions(fuel_tank_definitions); }

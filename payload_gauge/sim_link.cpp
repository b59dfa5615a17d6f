/*
 * Keeps the shared SimConnect handle, which the transfers test for null before sending. Opening
 * drops any earlier link, connects, adds the definitions and then shows a message; closing resets
 * the handle, so a second close does nothing.
 */
#include "sim_link.h"

#include <string_view>

#include "console_output.h"
#include "data_definitions.h"

sim_connect_handle sim_link = nullptr;

namespace {

constexpr char client_name[] = "Open and Close";
constinit char link_active_text[] = "SimConnect link active.";
// 23 characters and the terminating null; SimConnect_Text is given this whole size, so the null is
// sent too.
static_assert(sizeof link_active_text == 24);
constexpr std::string_view connect_failure_text = "\nFailed to connect to Flight Simulator";
constexpr float link_active_seconds = 10.0f;

}  // namespace

void open_sim_link() {
    // A link still open here (the loaded flag was cleared behind the
    // module's back) would be overwritten and never closed.
    close_sim_link();

    const sim_connect_result opened =
        SimConnect_Open(&sim_link, client_name, nullptr, 0, nullptr, 0);
    if (opened < 0) {
        write_console_text(connect_failure_text.data(), connect_failure_text.size());
        // Resets the handle whatever the failed call left in it, so later transfers and closes see
        // no link.
        sim_link = nullptr;
        return;
    }
    for (const data_definition& definition : data_definitions) {
        SimConnect_AddToDataDefinition(sim_link, definition.define_id,
                                       definition.datum_name.c_str(), definition.units_name,
                                       SIMCONNECT_DATATYPE_FLOAT64, 0.0f, SIMCONNECT_UNUSED);
    }
    SimConnect_Text(sim_link, SIMCONNECT_TEXT_TYPE_PRINT_RED, link_active_seconds, 0,
                    sizeof link_active_text, link_active_text);
}

void close_sim_link() {
    if (sim_link == nullptr) return;
    SimConnect_Close(sim_link);
    sim_link = nullptr;
}

#include "payload_gauge_callback.h"

#include "calculator_code.h"
#include "flag_expressions.h"
#include "payload_transfer.h"
#include "sim_link.h"

namespace {

void initialise() {
    // 1 means an earlier instance already set the module up.
    if (read_integer(flag_expressions::read_loaded) == 1) return;
    open_sim_link();
    // Set whether or not the link opened: the XML side learns the module is there.
    run_code(flag_expressions::set_loaded);
}

void update() {
    // Each flag is cleared only once its whole transfer has gone out.
    if (read_integer(flag_expressions::read_payload_save) != 0) {
        send_payload_stations();
        run_code(flag_expressions::clear_payload_save);
    }
    if (read_integer(flag_expressions::read_fuel_save) != 0) {
        send_fuel_tanks();
        run_code(flag_expressions::clear_fuel_save);
    }
}

void kill() {
    run_code(flag_expressions::clear_loaded);
    close_sim_link();
}

}  // namespace

void FSAPI payload_gauge_callback(GAUGEHDR*, std::int32_t service_id, std::uint32_t) {
    switch (service_id) {
        case PANEL_SERVICE_PRE_INITIALIZE: initialise(); break;
        case PANEL_SERVICE_PRE_UPDATE: update(); break;
        case PANEL_SERVICE_PRE_KILL: kill(); break;
        default: break;
    }
}

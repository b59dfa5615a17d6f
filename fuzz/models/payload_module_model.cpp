#include "payload_module_model.h"

namespace model {

using namespace payload_world;

std::int32_t payload_module::read_flag(int code, int flag) {
    emit({op::code, code, 0, 1, 0});
    return panel.reads_yield_nothing ? 0 : integer_reading(panel.flags[flag]);
}

void payload_module::write_flag(int code, int flag, double value) {
    emit({op::code, code, 0, 0, 0});
    panel.flags[flag] = value;
}

void payload_module::close_link() {
    if (!link_open) return;
    emit({op::close, 0, 1});
    link_open = false;
}

void payload_module::open_link() {
    close_link();
    emit({op::open, 1});
    if (sim.open_result < 0) {
        emit({op::console, 1});
        return;
    }
    link_open = true;
    for (int id = 0; id < value_count; ++id) emit({op::add, id, 1, 1});
    emit({op::text, 0, 1, 1});
}

void payload_module::send(int first_id, int count) {
    if (!link_open) return;
    for (int id = first_id; id < first_id + count; ++id) {
        emit({op::code, first_value_read + id, 1, 0, 0});
        const double value = panel.reads_yield_nothing ? 0.0 : panel.values[id];
        emit({op::set, id, 1, 1, 0, bits_of(value)});
    }
}

void payload_module::callback(std::int32_t service_id) {
    switch (service_id) {
    case 4:
        if (read_flag(read_loaded, loaded_flag) == 1) return;
        open_link();
        write_flag(set_loaded, loaded_flag, 1.0);
        return;
    case 6:
        if (read_flag(read_payload_save, payload_save_flag) != 0) {
            send(0, station_count);
            write_flag(clear_payload_save, payload_save_flag, 0.0);
        }
        if (read_flag(read_fuel_save, fuel_save_flag) != 0) {
            send(station_count, tank_count);
            write_flag(clear_fuel_save, fuel_save_flag, 0.0);
        }
        return;
    case 12:
        write_flag(clear_loaded, loaded_flag, 0.0);
        close_link();
        return;
    default:
        return;
    }
}

}  // namespace model

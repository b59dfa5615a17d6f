#include "payload_host.h"

#include <cstring>
#include <string_view>

#include "console_output.h"
#include "panel_services.h"
#include "panel_table.h"
#include "sim_connect_api.h"

namespace payload_host {
namespace {

using namespace payload_world;

state the_state;
constexpr std::uintptr_t handle_base = 0x7A000;

void emit(event e) { the_state.events.push_back(e); }

bool handle_open(sim_connect_handle h) {
    const auto value = reinterpret_cast<std::uintptr_t>(h);
    if (value <= handle_base || value >= handle_base + the_state.connection_open.size()) return false;
    return the_state.connection_open[value - handle_base];
}

int flag_of(int code) {
    switch (code) {
    case read_loaded: case set_loaded: case clear_loaded: return loaded_flag;
    case read_payload_save: case clear_payload_save: return payload_save_flag;
    default: return fuel_save_flag;
    }
}

std::int32_t FSAPI execute_code(const char* text, double* fvalue, std::int32_t* ivalue,
                                const char** svalue) {
    const int code = code_from_text(text);
    emit({op::code, code, fvalue != nullptr, ivalue != nullptr, svalue != nullptr});
    if (code < 0) return 0;
    if (code >= first_value_read) {
        const double value = the_state.panel.values[code - first_value_read];
        if (!the_state.panel.reads_yield_nothing) {
            if (fvalue) *fvalue = value;
            if (ivalue) *ivalue = integer_reading(value);
        }
        return 1;
    }
    const int flag = flag_of(code);
    switch (code) {
    case set_loaded: the_state.panel.flags[flag] = 1.0; return 1;
    case clear_loaded: case clear_payload_save: case clear_fuel_save:
        the_state.panel.flags[flag] = 0.0;
        return 1;
    default:
        if (!the_state.panel.reads_yield_nothing) {
            if (fvalue) *fvalue = the_state.panel.flags[flag];
            if (ivalue) *ivalue = integer_reading(the_state.panel.flags[flag]);
        }
        return 1;
    }
}

// The payload gauge's callback calls no other slot: every other one traps.
PANELS table = make_panel_table({.execute_calculator_code = execute_code});

}  // namespace

int state::open_connections() const {
    int n = 0;
    for (bool open : connection_open) n += open;
    return n;
}

state& host() { return the_state; }

void reset() {
    the_state = state{};
    ImportTable.panels.table = &table;
}

}  // namespace payload_host

using namespace payload_world;
using payload_host::host;

extern "C" {

sim_connect_result FSAPI SimConnect_Open(sim_connect_handle* handle_out, const char* client_name,
                                         void* window, std::uint32_t user_event,
                                         void* event_handle, std::uint32_t config_index) {
    const bool ok = handle_out != nullptr && client_name != nullptr &&
                    std::string_view(client_name) == "Open and Close" && window == nullptr &&
                    user_event == 0 && event_handle == nullptr && config_index == 0;
    host().events.push_back({op::open, ok});
    if (handle_out == nullptr) return static_cast<sim_connect_result>(0x80004003u);
    const std::int32_t result = host().sim.open_result;
    if (result < 0) {
        *handle_out = reinterpret_cast<sim_connect_handle>(host().sim.junk_on_failure);
        return result;
    }
    host().connection_open.push_back(true);
    *handle_out = reinterpret_cast<sim_connect_handle>(payload_host::handle_base +
                                                       host().connection_open.size() - 1);
    return result;
}

sim_connect_result FSAPI SimConnect_AddToDataDefinition(sim_connect_handle handle,
                                                        std::uint32_t define_id,
                                                        const char* datum, const char* units,
                                                        std::uint32_t datum_type, float epsilon,
                                                        std::uint32_t datum_id) {
    const bool known = define_id < static_cast<std::uint32_t>(value_count);
    const bool ok = known && datum != nullptr && units != nullptr &&
                    datum_name(static_cast<int>(define_id)) == datum &&
                    std::string_view(units) == units_name(static_cast<int>(define_id)) &&
                    datum_type == 4 && epsilon == 0.0f && datum_id == 0xFFFFFFFFu;
    host().events.push_back({op::add, static_cast<std::int32_t>(define_id),
                             payload_host::handle_open(handle), ok});
    return 0;
}

sim_connect_result FSAPI SimConnect_SetDataOnSimObject(sim_connect_handle handle,
                                                       std::uint32_t define_id,
                                                       std::uint32_t object_id, std::uint32_t flags,
                                                       std::uint32_t array_count,
                                                       std::uint32_t unit_size, void* data) {
    const bool ok = object_id == 0 && flags == 0 && array_count == 0 && unit_size == 8 &&
                    data != nullptr;
    double value = 0.0;
    if (data != nullptr) std::memcpy(&value, data, sizeof value);
    host().events.push_back({op::set, static_cast<std::int32_t>(define_id),
                             payload_host::handle_open(handle), ok, 0, bits_of(value)});
    return 0;
}

sim_connect_result FSAPI SimConnect_Text(sim_connect_handle handle, std::uint32_t text_type,
                                         float seconds, std::uint32_t event_id,
                                         std::uint32_t data_size, void* data) {
    const bool ok = text_type == 0x102 && seconds == 10.0f && event_id == 0 &&
                    data_size == sizeof link_active_text && data != nullptr &&
                    std::memcmp(data, link_active_text, sizeof link_active_text) == 0;
    host().events.push_back({op::text, 0, payload_host::handle_open(handle), ok});
    return 0;
}

sim_connect_result FSAPI SimConnect_Close(sim_connect_handle handle) {
    const bool open = payload_host::handle_open(handle);
    host().events.push_back({op::close, 0, open});
    if (open)
        host().connection_open[reinterpret_cast<std::uintptr_t>(handle) - payload_host::handle_base] = false;
    return 0;
}

}  // extern "C"

void write_console_text(const char* text, std::size_t length) {
    host().events.push_back(
        {op::console, std::string_view(text, length) == std::string_view(failure_text)});
}

// The one place that builds a services table for a stand-in panel system
// (the test bench, the native test fakes, the gauges' surroundings, the benchmark
// stand-ins, the Wine hosts). The table has the panel system's own layout
// (panel_api.h): the six linkage words hold plain data, each service the
// stand-in answers sits at its slot, and every other slot holds a trap that
// ends the run with a message naming the slot. A service left null traps
// too, so a host can serve exactly the slots of the module it drives.
#pragma once

#include <array>
#include <utility>

#include "panel_api.h"

struct stand_in_services {
    decltype(PANELS::element_list_query) element_list_query = nullptr;
    decltype(PANELS::element_list_install) element_list_install = nullptr;
    decltype(PANELS::element_list_initialize) element_list_initialize = nullptr;
    decltype(PANELS::element_list_update) element_list_update = nullptr;
    decltype(PANELS::element_list_generate) element_list_generate = nullptr;
    decltype(PANELS::element_list_plot) element_list_plot = nullptr;
    decltype(PANELS::element_list_kill) element_list_kill = nullptr;
    decltype(PANELS::check_named_variable) check_named_variable = nullptr;
    decltype(PANELS::register_named_variable) register_named_variable = nullptr;
    decltype(PANELS::get_named_variable_value) get_named_variable_value = nullptr;
    decltype(PANELS::set_named_variable_value) set_named_variable_value = nullptr;
    decltype(PANELS::execute_calculator_code) execute_calculator_code = nullptr;
};

// Data a module must never take for code: a call through word 0 jumps to 0x0F.
inline constexpr panel_linkage_words stand_in_linkage_words{0x0F, 0, 0, 0, 0, 0x900};

// Reports "stand-in panel: slot <n> (byte offset <4n>) called ..." on the
// standard error, tells the observer (if any) first, and aborts the run.
[[noreturn]] void panel_slot_trap_sprung(int slot);

// Called with the slot number before a trap ends the run, so that a host can
// finish its own record first. Null: none.
using slot_trap_observer_fn = void (*)(int slot);
void set_slot_trap_observer(slot_trap_observer_fn observer);

namespace panel_table_detail {

template <int Slot, typename Fn>
struct trap_for;

template <int Slot, typename R, typename... A>
struct trap_for<Slot, R(FSAPI*)(A...)> {
    static R FSAPI sprung(A...) { panel_slot_trap_sprung(Slot); }
};

template <int Slot, typename Fn>
constexpr Fn service_or_trap(Fn service) {
    return service ? service : &trap_for<Slot, Fn>::sprung;
}

template <std::size_t... Slot>
constexpr std::array<panel_slot, sizeof...(Slot)> make_traps(std::index_sequence<Slot...>) {
    return {&trap_for<static_cast<int>(Slot), panel_slot>::sprung...};
}

// One trap per slot, built at compile time; entry n names slot n.
inline constexpr std::array<panel_slot, panel_slot_count> traps =
    make_traps(std::make_index_sequence<panel_slot_count>{});

template <std::size_t N>
constexpr void fill_gap(panel_slot (&gap)[N], int first_slot) {
    for (std::size_t i = 0; i < N; ++i) gap[i] = traps[first_slot + i];
}

}  // namespace panel_table_detail

constexpr PANELS make_panel_table(const stand_in_services& s) {
    using namespace panel_table_detail;
    PANELS table{};
    table.linkage = stand_in_linkage_words;
    fill_gap(table.slots_6_to_23, 6);
    table.element_list_query = service_or_trap<24>(s.element_list_query);
    table.element_list_install = service_or_trap<25>(s.element_list_install);
    table.element_list_initialize = service_or_trap<26>(s.element_list_initialize);
    table.element_list_update = service_or_trap<27>(s.element_list_update);
    table.element_list_generate = service_or_trap<28>(s.element_list_generate);
    table.element_list_plot = service_or_trap<29>(s.element_list_plot);
    table.element_list_erase = traps[30];
    table.element_list_kill = service_or_trap<31>(s.element_list_kill);
    fill_gap(table.slots_32_to_50, 32);
    table.check_named_variable = service_or_trap<51>(s.check_named_variable);
    table.register_named_variable = service_or_trap<52>(s.register_named_variable);
    table.get_named_variable_value = service_or_trap<53>(s.get_named_variable_value);
    table.slot_54 = traps[54];
    table.set_named_variable_value = service_or_trap<55>(s.set_named_variable_value);
    fill_gap(table.slots_56_to_68, 56);
    table.execute_calculator_code = service_or_trap<69>(s.execute_calculator_code);
    fill_gap(table.slots_70_to_85, 70);
    return table;
}

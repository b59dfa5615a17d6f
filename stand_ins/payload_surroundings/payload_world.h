// The payload gauge's surroundings as the tests see them: the panel
// variables it reads and writes, and the events it causes in SimConnect and
// standard output.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "panel_table.h"

namespace payload_world {

constexpr int station_count = 40;
constexpr int tank_count = 11;
constexpr int value_count = station_count + tank_count;  // definition ids 0..50

// The simulation variable, unit and panel variable of a definition id, and
// the calculator code that reads the panel variable.
const std::string& datum_name(int define_id);
const char* units_name(int define_id);
const std::string& value_variable(int define_id);
const std::string& value_expression(int define_id);

// The panel services the payload gauge calls (the element lists of its
// header routines, calculator code), taken from `all`; every other slot of
// a table made from them traps.
stand_in_services payload_gauge_services(const stand_in_services& all);

enum flag : int { loaded_flag, payload_save_flag, fuel_save_flag, flag_count };
const char* flag_variable(int flag);

constexpr char link_active_text[] = "SimConnect link active.";
constexpr char failure_text[] = "\nFailed to connect to Flight Simulator";

// What SimConnect and standard output see.
enum class op : std::uint8_t {
    open,        // a: arguments as required
    add,         // a: define id, b: handle open, c: other arguments as required
    set,         // a: define id, b: handle open, c: other arguments as required, bits: value sent
    text,        // b: handle open, c: arguments as required
    close,       // b: handle open
    console,     // a: text as required
};

struct event {
    op kind;
    std::int32_t a = 0, b = 0, c = 0;
    std::uint64_t bits = 0;
    bool operator==(const event&) const = default;
};
std::string describe(const event& e);

// The panel variables and how the panel system answers this round.
struct panel_state {
    std::array<double, flag_count> flags{};
    std::array<double, value_count> values{};
    bool reads_yield_nothing = false;  // flag and value reads write no result
};

// How SimConnect answers the next open.
struct sim_connect_state {
    std::int32_t open_result = 0;      // negative: failure
    std::uintptr_t junk_on_failure = 0;  // written to the handle on failure
};

}  // namespace payload_world

// The 51 SimConnect data definitions, one datum each: ids 0-39 the payload
// stations, ids 40-50 the fuel tanks. Built at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "constant_text.h"

// A short name held inline, so the whole table is constant data.
struct definition_text {
    char chars[48];
    constexpr const char* c_str() const { return chars; }
};

struct data_definition {
    std::uint32_t define_id;
    definition_text datum_name;       // the simulation variable set on the aircraft
    const char* units_name;
    definition_text read_expression;  // calculator code that reads the panel variable
};

constexpr std::size_t payload_station_count = 40;
constexpr std::size_t fuel_tank_count = 11;
constexpr std::size_t data_definition_count = payload_station_count + fuel_tank_count;

// The tanks as the definitions number them, from id 40 on: each name is
// the simulation variable and the panel variable alike. The one list of
// them; the tests hold it against the read-mes.
inline constexpr std::array<std::string_view, fuel_tank_count> fuel_tank_variables = {
    "FUEL TANK CENTER LEVEL",     "FUEL TANK CENTER2 LEVEL",   "FUEL TANK CENTER3 LEVEL",
    "FUEL TANK LEFT MAIN LEVEL",  "FUEL TANK LEFT AUX LEVEL",  "FUEL TANK LEFT TIP LEVEL",
    "FUEL TANK RIGHT MAIN LEVEL", "FUEL TANK RIGHT AUX LEVEL", "FUEL TANK RIGHT TIP LEVEL",
    "FUEL TANK EXTERNAL1 LEVEL",  "FUEL TANK EXTERNAL2 LEVEL",
};

namespace data_definition_detail {

consteval definition_text compose(std::initializer_list<std::string_view> parts) {
    definition_text text{};
    constant_text::join(text.chars, parts);
    return text;
}

consteval std::array<data_definition, data_definition_count> make_data_definitions() {
    std::array<data_definition, data_definition_count> table{};
    for (unsigned station = 1; station <= payload_station_count; ++station) {
        // The simulation variable takes the number after a colon, the panel
        // variable directly after the word.
        const constant_text::decimal_text number = constant_text::decimal(station);
        table[station - 1] = {station - 1, compose({"PAYLOAD STATION WEIGHT:", number.view()}),
                              "kilogram",
                              compose({"(L:PAYLOAD STATION WEIGHT", number.view(), ",kilogram)"})};
    }
    // A tank's panel variable bears the simulation variable's name.
    for (std::size_t tank = 0; tank < fuel_tank_count; ++tank) {
        const auto id = static_cast<std::uint32_t>(payload_station_count + tank);
        table[id] = {id, compose({fuel_tank_variables[tank]}), "percent",
                     compose({"(L:", fuel_tank_variables[tank], ",percent)"})};
    }
    return table;
}

}  // namespace data_definition_detail

inline constexpr std::array<data_definition, data_definition_count> data_definitions =
    data_definition_detail::make_data_definitions();

inline constexpr std::span<const data_definition> payload_station_definitions{
    data_definitions.data(), payload_station_count};
inline constexpr std::span<const data_definition> fuel_tank_definitions{
    data_definitions.data() + payload_station_count, fuel_tank_count};

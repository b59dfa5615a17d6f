// The two transfers and the data definitions, as SimConnect receives them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fake_panel.h"
#include "payload_gauge_callback.h"
#include "payload_transfer.h"
#include "sim_connect_stand_in.h"
#include "sim_link.h"

namespace {

// The tanks in definition order, from id 40.
const char* const tanks[] = {
    "FUEL TANK CENTER LEVEL",     "FUEL TANK CENTER2 LEVEL",   "FUEL TANK CENTER3 LEVEL",
    "FUEL TANK LEFT MAIN LEVEL",  "FUEL TANK LEFT AUX LEVEL",  "FUEL TANK LEFT TIP LEVEL",
    "FUEL TANK RIGHT MAIN LEVEL", "FUEL TANK RIGHT AUX LEVEL", "FUEL TANK RIGHT TIP LEVEL",
    "FUEL TANK EXTERNAL1 LEVEL",  "FUEL TANK EXTERNAL2 LEVEL",
};

std::string set_line(int define, const std::string& data) {
    return "SimConnect_SetDataOnSimObject(handle 1, define " + std::to_string(define) +
           ", object 0, flags 0x0, count 0, size 8, data " + data + ")";
}

// A fresh load, initialised with an open link; the log starts empty.
fake_panel& linked_panel() {
    fake_panel& panel = install_fake_panel();
    sim_link = nullptr;
    payload_gauge_callback(nullptr, PANEL_SERVICE_PRE_INITIALIZE, 0);
    panel.log.clear();
    return panel;
}

std::vector<std::string> set_lines(const fake_panel& panel) {
    std::vector<std::string> sets;
    for (const std::string& line : panel.log) {
        if (line.starts_with("SimConnect_SetDataOnSimObject(")) sets.push_back(line);
    }
    return sets;
}

TEST(DataDefinitions, added_in_id_order_one_float64_datum_each) {
    fake_panel& panel = install_fake_panel();
    sim_link = nullptr;
    open_sim_link();

    std::vector<std::string> expected;
    const auto add = [&](int id, const std::string& datum, const char* units) {
        expected.push_back("SimConnect_AddToDataDefinition(handle 1, define " +
                           std::to_string(id) + ", datum \"" + datum + "\", units \"" + units +
                           "\", type 4, epsilon 0 [0x0], datum_id 0xffffffff)");
    };
    for (int station = 1; station <= 40; ++station) {
        add(station - 1, "PAYLOAD STATION WEIGHT:" + std::to_string(station), "kilogram");
    }
    for (int tank = 0; tank < 11; ++tank) add(40 + tank, tanks[tank], "percent");

    ASSERT_EQ(panel.log.size(), 1 + 51 + 1u);
    EXPECT_EQ(std::vector<std::string>(panel.log.begin() + 1, panel.log.end() - 1), expected);
}

TEST(PayloadTransfer, reads_and_sets_every_station_in_turn_written_or_not) {
    fake_panel& panel = linked_panel();
    panel.variables["PAYLOAD STATION WEIGHT3"] = 80.5;
    panel.variables["PAYLOAD STATION WEIGHT40"] = 7;

    send_payload_stations();

    std::vector<std::string> expected;
    for (int station = 1; station <= 40; ++station) {
        const char* value = station == 3 ? "80.5" : station == 40 ? "7" : "0";
        const char* bits = station == 3   ? "0x4054200000000000"
                           : station == 40 ? "0x401c000000000000"
                                           : "0x0";
        expected.push_back("calc \"(L:PAYLOAD STATION WEIGHT" + std::to_string(station) +
                           ",kilogram)\" float(in 0) -> " + value);
        expected.push_back(set_line(station - 1, std::string(value) + " [" + bits + "]"));
    }
    EXPECT_EQ(panel.log, expected);
}

TEST(FuelTransfer, reads_and_sets_the_eleven_tanks_in_definition_order) {
    fake_panel& panel = linked_panel();
    for (int tank = 0; tank < 11; ++tank) panel.variables[tanks[tank]] = tank + 0.5;

    send_fuel_tanks();

    std::vector<std::string> expected;
    for (int tank = 0; tank < 11; ++tank) {
        const double value = tank + 0.5;
        char bits[24];
        std::uint64_t raw;
        std::memcpy(&raw, &value, sizeof raw);
        std::snprintf(bits, sizeof bits, "0x%llx", static_cast<unsigned long long>(raw));
        char shown[16];
        std::snprintf(shown, sizeof shown, "%g", value);
        expected.push_back("calc \"(L:" + std::string(tanks[tank]) + ",percent)\" float(in 0) -> " +
                           shown);
        expected.push_back(set_line(40 + tank, std::string(shown) + " [" + bits + "]"));
    }
    EXPECT_EQ(panel.log, expected);
}

struct value_case {
    const char* variable;
    double value;
    bool fuel;
    int define;
    const char* sent;  // as the stand-in records the data
};

// No conversion, rounding or range check on the way.
const value_case value_cases[] = {
    {"PAYLOAD STATION WEIGHT3", 80.5, false, 2, "80.5 [0x4054200000000000]"},
    {"PAYLOAD STATION WEIGHT1", -12.25, false, 0, "-12.25 [0xc028800000000000]"},
    {"PAYLOAD STATION WEIGHT40", 1e300, false, 39, "1e+300 [0x7e37e43c8800759c]"},
    {"PAYLOAD STATION WEIGHT10", 0.1, false, 9, "0.1 [0x3fb999999999999a]"},
    {"FUEL TANK CENTER LEVEL", -0.0, true, 40, "-0 [0x8000000000000000]"},
    {"FUEL TANK EXTERNAL2 LEVEL", 150.0, true, 50, "150 [0x4062c00000000000]"},
    {"FUEL TANK LEFT TIP LEVEL", std::numeric_limits<double>::infinity(), true, 45,
     "inf [0x7ff0000000000000]"},
};

void PrintTo(const value_case& c, std::ostream* os) { *os << c.variable << " = " << c.sent; }

class TransferredValue : public testing::TestWithParam<value_case> {};

TEST_P(TransferredValue, reaches_its_definition_unchanged) {
    const value_case& c = GetParam();
    fake_panel& panel = linked_panel();
    panel.variables[c.variable] = c.value;
    panel.variables[c.fuel ? "FUEL SAVE" : "PAYLOAD SAVE"] = 1;

    payload_gauge_callback(nullptr, PANEL_SERVICE_PRE_UPDATE, 0);

    const std::vector<std::string> sets = set_lines(panel);
    ASSERT_EQ(sets.size(), c.fuel ? 11u : 40u);
    const int first = c.fuel ? 40 : 0;
    EXPECT_EQ(sets[c.define - first], set_line(c.define, c.sent));
}

INSTANTIATE_TEST_SUITE_P(Cases, TransferredValue, testing::ValuesIn(value_cases));

TEST(PayloadTransfer, a_read_that_yields_nothing_sends_zero_not_the_previous_weight) {
    fake_panel& panel = linked_panel();
    panel.variables["PAYLOAD STATION WEIGHT4"] = 95;
    panel.variables["PAYLOAD STATION WEIGHT5"] = 60;
    panel.silent_reads.insert("PAYLOAD STATION WEIGHT5");

    send_payload_stations();

    const std::vector<std::string> sets = set_lines(panel);
    ASSERT_EQ(sets.size(), 40u);
    EXPECT_EQ(sets[3], set_line(3, "95 [0x4057c00000000000]"));
    EXPECT_EQ(sets[4], set_line(4, "0 [0x0]"));
}

TEST(Transfers, send_nothing_without_an_open_link) {
    fake_panel& panel = install_fake_panel();
    sim_link = nullptr;

    send_payload_stations();
    send_fuel_tanks();

    EXPECT_EQ(panel.log, std::vector<std::string>{});
}

}  // namespace

// The two transfers and the data definitions, as SimConnect receives them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "data_definitions.h"
#include "panel_stand_in.h"
#include "payload_gauge_callback.h"
#include "payload_trace.h"
#include "payload_transfer.h"
#include "sim_link.h"
#include "value_text.h"
#include "variable_store.h"

namespace {

// The tanks in definition order, from id 40 (held against the read-mes in
// fuel_tank_names_test.cpp).
std::string tank_name(int index) { return std::string(fuel_tank_variables[index]); }

std::string set_line(int define, const std::string& data) {
    return "SimConnect: SimConnect_SetDataOnSimObject(handle 1, define " + std::to_string(define) +
           ", object 0, flags 0x0, count 0, size 8, data " + data + ")";
}

// A read through a float buffer the module set to 0 first.
std::string read_line(const std::string& variable, const char* units, double value) {
    // The ending with "fvalue" and a number belongs to a read that yields a value; a withheld read
    // stops after "-> 1".
    return "panel: execute_calculator_code(\"(L:" + variable + "," + units +
           ")\", fvalue holding 0, null, null) -> 1, fvalue " + format_value(value).text;
}

// A fresh load, initialised with an open link; the trace starts empty.
payload_trace& linked_trace() {
    // The pre-initialize callback opens the link and traces lines of its own. They are cleared so
    // that a test can compare the whole trace with what its own calls add.
    payload_trace& trace = start_payload_trace();
    payload_gauge_callback(nullptr, PANEL_SERVICE_PRE_INITIALIZE, 0);
    trace.lines.clear();
    return trace;
}

// Keeps the order of the calls and drops the reads between them, so index 0 is the first value
// sent.
std::vector<std::string> set_lines(const payload_trace& trace) {
    std::vector<std::string> sets;
    for (const std::string& line : trace.lines) {
        if (line.starts_with("SimConnect: SimConnect_SetDataOnSimObject(")) sets.push_back(line);
    }
    return sets;
}

TEST(DataDefinitions, AddedInIdOrderOneFloat64DatumEach) {
    const payload_trace& trace = start_payload_trace();
    open_sim_link();

    std::vector<std::string> expected;
    const auto add = [&](int id, const std::string& datum, const char* units) {
        expected.push_back("SimConnect: SimConnect_AddToDataDefinition(handle 1, define " +
                           std::to_string(id) + ", datum \"" + datum + "\", units \"" + units +
                           "\", type 4, epsilon 0 [0x0], datum_id 0xffffffff)");
    };
    for (int station = 1; station <= 40; ++station) {
        // Stations count from 1 and definitions from 0: station 1 is definition 0 and station 40
        // is definition 39, which leaves 40 for the first tank.
        add(station - 1, "PAYLOAD STATION WEIGHT:" + std::to_string(station), "kilogram");
    }
    for (int tank = 0; tank < 11; ++tank) add(40 + tank, tank_name(tank), "percent");

    // One line for the open, 51 definitions and one line for the text shown. The check is fatal
    // because the iterators below step past the first and last lines, which a shorter trace might
    // not have.
    ASSERT_EQ(trace.lines.size(), 1 + 51 + 1u);
    EXPECT_EQ(std::vector<std::string>(trace.lines.begin() + 1, trace.lines.end() - 1), expected);
}

TEST(PayloadTransfer, ReadsAndSetsEveryStationInTurnWrittenOrNot) {
    const payload_trace& trace = linked_trace();
    // The first of two stations given a weight; the other 38 are left unwritten and must still be
    // read and sent, as 0.
    variable_set_by_name("PAYLOAD STATION WEIGHT3", 80.5);
    variable_set_by_name("PAYLOAD STATION WEIGHT40", 7);

    send_payload_stations();

    std::vector<std::string> expected;
    for (int station = 1; station <= 40; ++station) {
        const double value = station == 3 ? 80.5 : station == 40 ? 7 : 0;
        const char* bits = station == 3   ? "0x4054200000000000"
                           : station == 40 ? "0x401c000000000000"
                                           : "0x0";
        // Read and set alternate station by station. For station 3 the trace holds the read at
        // index 4 and the set at index 5, so reading all the weights first would fail.
        expected.push_back(
            read_line("PAYLOAD STATION WEIGHT" + std::to_string(station), "kilogram", value));
        expected.push_back(
            set_line(station - 1, std::string(format_value(value).text) + " [" + bits + "]"));
    }
    EXPECT_EQ(trace.lines, expected);
}

TEST(FuelTransfer, ReadsAndSetsTheElevenTanksInDefinitionOrder) {
    const payload_trace& trace = linked_trace();
    // The levels run from 0.5 to 10.5, all different, so two tanks exchanged on the way would
    // show.
    for (int tank = 0; tank < 11; ++tank) variable_set_by_name(tank_name(tank), tank + 0.5);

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
        expected.push_back(read_line(tank_name(tank), "percent", value));
        expected.push_back(set_line(40 + tank, std::string(shown) + " [" + bits + "]"));
    }
    EXPECT_EQ(trace.lines, expected);
}

struct value_case {
    const char* variable;
    double value;
    bool fuel;
    // The definition id that must receive the value: the station number less one, or 40 and up for
    // a tank.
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

// GoogleTest finds this by argument-dependent lookup and uses it to name the case in a failure,
// instead of dumping the struct's bytes.
void PrintTo(const value_case& c, std::ostream* os) { *os << c.variable << " = " << c.sent; }

class TransferredValue : public testing::TestWithParam<value_case> {};

TEST_P(TransferredValue, ReachesItsDefinitionUnchanged) {
    const value_case& c = GetParam();
    const payload_trace& trace = linked_trace();
    variable_set_by_name(c.variable, c.value);
    // Raising a save flag is what makes the update callback below send that group, so this case
    // runs through the callback and not by calling the transfer directly.
    variable_set_by_name(c.fuel ? "FUEL SAVE" : "PAYLOAD SAVE", 1);

    payload_gauge_callback(nullptr, PANEL_SERVICE_PRE_UPDATE, 0);

    const std::vector<std::string> sets = set_lines(trace);
    // The count shows that the flagged group went out whole and the other group not at all. It is
    // fatal because the next check indexes the list.
    ASSERT_EQ(sets.size(), c.fuel ? 11u : 40u);
    const int first = c.fuel ? 40 : 0;
    // The list starts at the group's first definition, so the id is shifted: definition 50 is
    // entry 50 - 40 = 10, the last of the 11 tanks.
    EXPECT_EQ(sets[c.define - first], set_line(c.define, c.sent));
}

INSTANTIATE_TEST_SUITE_P(Cases, TransferredValue, testing::ValuesIn(value_cases));

TEST(PayloadTransfer, AReadThatYieldsNothingSendsZeroNotThePreviousWeight) {
    const payload_trace& trace = linked_trace();
    // Station 4 comes just before the withheld one, so a buffer kept between reads would send its
    // 95 again for station 5.
    variable_set_by_name("PAYLOAD STATION WEIGHT4", 95);
    // A stored weight other than 0 makes a read that was not withheld visible as 60.
    variable_set_by_name("PAYLOAD STATION WEIGHT5", 60);
    panel_stand_in_withhold_reads_of("PAYLOAD STATION WEIGHT5");

    send_payload_stations();

    ASSERT_EQ(trace.lines.size(), 80u);
    // With two lines a station, the read of station 5 is at index 2 * 4 = 8. The call still
    // returns 1, so its result does not tell that no value came.
    EXPECT_EQ(trace.lines[8],
              "panel: execute_calculator_code(\"(L:PAYLOAD STATION WEIGHT5,kilogram)\", "
              "fvalue holding 0, null, null) -> 1")
        << "the read yields no value";
    const std::vector<std::string> sets = set_lines(trace);
    ASSERT_EQ(sets.size(), 40u);
    EXPECT_EQ(sets[3], set_line(3, "95 [0x4057c00000000000]"));
    EXPECT_EQ(sets[4], set_line(4, "0 [0x0]"));
}

// The fresh trace has no link and no callback is run to open one. An empty trace means the
// variables are not even read, not just that nothing is set.
TEST(Transfers, SendNothingWithoutAnOpenLink) {
    const payload_trace& trace = start_payload_trace();

    send_payload_stations();
    send_fuel_tanks();

    EXPECT_EQ(trace.lines, std::vector<std::string>{});
}

}  // namespace

// The payload gauge callback from the panel system's side: what each
// service id does to the flags and to SimConnect, run from a fresh load.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "log_summary.h"
#include "payload_gauge_callback.h"
#include "payload_trace.h"
#include "sim_connect_stand_in.h"
#include "sim_link.h"
#include "variable_store.h"

namespace {

constexpr std::int32_t init = PANEL_SERVICE_PRE_INITIALIZE;
constexpr std::int32_t update = PANEL_SERVICE_PRE_UPDATE;
constexpr std::int32_t kill = PANEL_SERVICE_PRE_KILL;
constexpr std::int32_t e_fail = static_cast<std::int32_t>(0x80004005u);

// One call of the callback, or (variable set) a write by the XML side.
struct step {
    std::int32_t service = 0;
    const char* variable = nullptr;
    double value = 0.0;
};
step call(std::int32_t service) { return {service}; }
step xml_sets(const char* variable, double value) { return {0, variable, value}; }

// A flag read through an integer buffer the module set to 0 first, and a
// flag written.
std::string read_flag(const char* flag, int value) {
    return "panel: execute_calculator_code(\"(L:" + std::string(flag) +
           ",bool)\", null, ivalue holding 0, null) -> 1, ivalue " + std::to_string(value);
}
std::string write_flag(int value, const char* flag) {
    return "panel: execute_calculator_code(\"" + std::to_string(value) + " (>L:" + flag +
           ",bool)\", null, null, null) -> 1";
}
std::string read_payload(int value) { return read_flag("PAYLOAD SAVE", value); }
std::string read_fuel(int value) { return read_flag("FUEL SAVE", value); }

const std::string read_loaded_0 = read_flag("PAYLOAD DATA LOADED", 0);
const std::string read_loaded_1 = read_flag("PAYLOAD DATA LOADED", 1);
const std::string set_loaded = write_flag(1, "PAYLOAD DATA LOADED");
const std::string clear_loaded = write_flag(0, "PAYLOAD DATA LOADED");
const std::string read_payload_0 = read_payload(0);
const std::string read_fuel_0 = read_fuel(0);
const std::string clear_payload = write_flag(0, "PAYLOAD SAVE");
const std::string clear_fuel = write_flag(0, "FUEL SAVE");
const std::string open_call =
    "SimConnect: SimConnect_Open(client \"Open and Close\", window 0x0, user_event 0, event 0x0, "
    "config 0)";
const std::string open_failed = open_call + " -> 0x80004005";
const std::string failure_line = "stdout: \"\\nFailed to connect to Flight Simulator\"";

std::string opened(int handle) { return open_call + " opened handle " + std::to_string(handle); }
std::string definitions(int handle) {
    return "SimConnect: SimConnect_AddToDataDefinition(handle " + std::to_string(handle) + ") x51";
}
std::string text_line(int handle) {
    return "SimConnect: SimConnect_Text(handle " + std::to_string(handle) +
           ", type 0x102, seconds 10 [0x41200000], event 0, size 24, "
           "data \"SimConnect link active.\\0\")";
}
std::string payload_sent(int handle) {
    return "(station read; SimConnect: SimConnect_SetDataOnSimObject(handle " +
           std::to_string(handle) + ")) x40";
}
std::string fuel_sent(int handle) {
    return "(tank read; SimConnect: SimConnect_SetDataOnSimObject(handle " +
           std::to_string(handle) + ")) x11";
}
std::string closed(int handle) {
    return "SimConnect: SimConnect_Close(handle " + std::to_string(handle) + ")";
}

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

const std::vector<std::string> linked_init = {read_loaded_0, opened(1), definitions(1),
                                              text_line(1), set_loaded};

struct lifecycle_case {
    const char* name;
    std::map<std::string, double> variables;  // as the XML side left them before load
    std::int32_t open_result;
    std::vector<step> steps;
    std::vector<std::string> expected;
    std::map<std::string, double> expected_variables;
};

const lifecycle_case lifecycle_cases[] = {
    {"flag at 0: opens, adds the definitions, shows the line, sets the flag",
     {},
     0,
     {call(init)},
     linked_init,
     {{"PAYLOAD DATA LOADED", 1}}},
    {"flag at 1: initialise does nothing at all",
     {{"PAYLOAD DATA LOADED", 1}},
     0,
     {call(init)},
     {read_loaded_1},
     {{"PAYLOAD DATA LOADED", 1}}},
    {"flag at 2: counts as not initialised",
     {{"PAYLOAD DATA LOADED", 2}},
     0,
     {call(init)},
     {read_flag("PAYLOAD DATA LOADED", 2), opened(1), definitions(1),
      text_line(1), set_loaded},
     {{"PAYLOAD DATA LOADED", 1}}},
    {"flag at -1: counts as not initialised",
     {{"PAYLOAD DATA LOADED", -1}},
     0,
     {call(init)},
     {read_flag("PAYLOAD DATA LOADED", -1), opened(1), definitions(1),
      text_line(1), set_loaded},
     {{"PAYLOAD DATA LOADED", 1}}},
    {"open fails: one failure line, flag set all the same, requests cleared with nothing sent",
     {},
     e_fail,
     {call(init), xml_sets("PAYLOAD SAVE", 1), xml_sets("FUEL SAVE", 1), call(update),
      call(update), call(kill)},
     {read_loaded_0, open_failed, failure_line, set_loaded, read_payload(1), clear_payload,
      read_fuel(1), clear_fuel, read_payload_0, read_fuel_0, clear_loaded},
     {{"PAYLOAD DATA LOADED", 0}, {"PAYLOAD SAVE", 0}, {"FUEL SAVE", 0}}},
    {"open refused over instances: tried once while the flag stays, again after a kill, never closed",
     {},
     e_fail,
     {call(init), call(init), call(kill), call(init), call(kill)},
     {read_loaded_0, open_failed, failure_line, set_loaded, read_loaded_1, clear_loaded, read_loaded_0,
      open_failed, failure_line, set_loaded, clear_loaded},
     {{"PAYLOAD DATA LOADED", 0}}},
    {"open answers S_FALSE: a link all the same, requests sent, the one kill that closes uses its handle",
     {},
     1,
     {call(init), xml_sets("FUEL SAVE", 1), call(update), call(kill), call(kill)},
     {read_loaded_0, opened(1) + " -> 0x1", definitions(1), text_line(1), set_loaded, read_payload_0,
      read_fuel(1), fuel_sent(1), clear_fuel, clear_loaded, closed(1), clear_loaded},
     {{"PAYLOAD DATA LOADED", 0}, {"FUEL SAVE", 0}}},
    {"a request raised before initialise is answered at the first update",
     {{"PAYLOAD SAVE", 1}},
     0,
     {call(init), call(update)},
     concat({linked_init, {read_payload(1), payload_sent(1), clear_payload, read_fuel_0}}),
     {{"PAYLOAD SAVE", 0}}},
    {"both requests, negative values: payload sent and cleared first, then fuel",
     {{"PAYLOAD SAVE", -1}, {"FUEL SAVE", -2.5}},
     0,
     {call(init), call(update), call(update)},
     concat({linked_init,
             {read_payload(-1), payload_sent(1), clear_payload, read_fuel(-2), fuel_sent(1),
              clear_fuel, read_payload_0, read_fuel_0}}),
     {{"PAYLOAD SAVE", 0}, {"FUEL SAVE", 0}}},
    {"a fraction below one drops to 0: no request, nothing sent, the value stays",
     {{"PAYLOAD SAVE", -0.9}, {"FUEL SAVE", 0.5}},
     0,
     {call(init), call(update)},
     concat({linked_init, {read_payload_0, read_fuel_0}}),
     {{"PAYLOAD SAVE", -0.9}, {"FUEL SAVE", 0.5}}},
    {"fuel request alone sends only the tanks",
     {{"FUEL SAVE", 1}},
     0,
     {call(init), call(update)},
     concat({linked_init, {read_payload_0, read_fuel(1), fuel_sent(1), clear_fuel}}),
     {{"FUEL SAVE", 0}, {"PAYLOAD SAVE", 0}}},
    {"kill clears the flag, then closes the link",
     {},
     0,
     {call(init), call(kill)},
     concat({linked_init, {clear_loaded, closed(1)}}),
     {{"PAYLOAD DATA LOADED", 0}}},
    {"two instances share one link; the second kill makes no SimConnect call",
     {},
     0,
     {call(init), call(init), call(update), call(kill), call(kill)},
     concat({linked_init,
             {read_loaded_1, read_payload_0, read_fuel_0, clear_loaded, closed(1),
              clear_loaded}}),
     {{"PAYLOAD DATA LOADED", 0}}},
    {"initialise after kill opens a fresh link",
     {},
     0,
     {call(init), call(kill), call(init), xml_sets("PAYLOAD SAVE", 1), call(update)},
     concat({linked_init,
             {clear_loaded, closed(1), read_loaded_0, opened(2), definitions(2), text_line(2),
              set_loaded, read_payload(1), payload_sent(2), clear_payload, read_fuel_0}}),
     {{"PAYLOAD DATA LOADED", 1}}},
    {"flag cleared behind the module's back: the open link is closed before a new one",
     {},
     0,
     {call(init), xml_sets("PAYLOAD DATA LOADED", 0), call(init), call(kill)},
     concat({linked_init,
             {read_loaded_0, closed(1), opened(2), definitions(2), text_line(2), set_loaded,
              clear_loaded, closed(2)}}),
     {{"PAYLOAD DATA LOADED", 0}}},
    {"update before any initialise answers requests without a link",
     {{"PAYLOAD SAVE", 3}},
     0,
     {call(update)},
     {read_payload(3), clear_payload, read_fuel_0},
     {{"PAYLOAD SAVE", 0}}},
    {"other service ids change nothing",
     {{"PAYLOAD SAVE", 1}, {"FUEL SAVE", 1}},
     0,
     {call(0), call(1), call(2), call(3), call(5), call(7), call(8), call(11), call(13),
      call(-4), call(0x7FFFFFFF)},
     {},
     {{"PAYLOAD SAVE", 1}, {"FUEL SAVE", 1}}},
};

void PrintTo(const lifecycle_case& c, std::ostream* os) { *os << c.name; }

std::string test_name(const char* text) {
    std::string name;
    for (const char* c = text; *c != '\0'; ++c) {
        const bool word = std::isalnum(static_cast<unsigned char>(*c)) != 0;
        if (word) name += *c;
        else if (!name.empty() && name.back() != '_') name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

class PayloadLifecycle : public testing::TestWithParam<lifecycle_case> {};

TEST_P(PayloadLifecycle, ServiceCallsAndFlags) {
    const lifecycle_case& c = GetParam();
    const payload_trace& trace = start_payload_trace();
    for (const auto& [name, value] : c.variables) variable_set_by_name(name, value);
    sim_connect_stand_in::set_open_result(c.open_result);

    for (const step& s : c.steps) {
        if (s.variable != nullptr) {
            variable_set_by_name(s.variable, s.value);
        } else {
            payload_gauge_callback(nullptr, s.service, 0xDEADBEEF);
        }
    }

    EXPECT_EQ(summary(trace.lines), c.expected);
    for (const auto& [name, value] : c.expected_variables) {
        EXPECT_EQ(variable_value_by_name(name), value) << name;
    }
    // Only the calculator code reaches the flags; never the id services.
    for (const std::string& line : trace.lines) {
        EXPECT_EQ(line.find("_named_variable"), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PayloadLifecycle, testing::ValuesIn(lifecycle_cases),
                         [](const auto& info) { return test_name(info.param.name); });

TEST(PayloadLink, FailedOpenWritesExactlyTheFailureBytesAndLeavesNoHandle) {
    const payload_trace& trace = start_payload_trace();
    sim_connect_stand_in::set_open_result(e_fail);  // the stand-in leaves junk in the handle

    payload_gauge_callback(nullptr, init, 0);

    EXPECT_EQ(trace.console, "\nFailed to connect to Flight Simulator");
    EXPECT_EQ(sim_link, nullptr);
}

TEST(PayloadLink, OpenWithAPositiveResultCountsAsSuccess) {
    const payload_trace& trace = start_payload_trace();
    sim_connect_stand_in::set_open_result(1);  // S_FALSE

    payload_gauge_callback(nullptr, init, 0);

    EXPECT_EQ(trace.console, "");
    EXPECT_NE(sim_link, nullptr);
    EXPECT_EQ(summary(trace.lines),
              (std::vector<std::string>{read_loaded_0, opened(1) + " -> 0x1", definitions(1),
                                        text_line(1), set_loaded}));
}

}  // namespace

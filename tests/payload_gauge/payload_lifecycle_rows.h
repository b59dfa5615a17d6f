// The payload gauge's lifecycle rows: what each service id does, run from a
// fresh load, and what a host sees of it. Plain data, read by the native
// test (payload_lifecycle_test.cpp, against the gauge's surroundings) and by
// the generator of the bench's run of the real module
// (payload_row_scenarios.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "panel_api.h"
#include "payload_host_view.h"
#include "payload_world.h"

namespace payload_rows {

using payload_world::value_count;

// Short names for the service ids, to keep the rows below readable.
constexpr std::int32_t init = PANEL_SERVICE_PRE_INITIALIZE;
constexpr std::int32_t update = PANEL_SERVICE_PRE_UPDATE;
constexpr std::int32_t kill = PANEL_SERVICE_PRE_KILL;
// The literal is too large for a signed 32-bit number; the cast turns it into -2147467259, and its
// negative sign is what marks the open as failed.
constexpr std::int32_t e_fail = static_cast<std::int32_t>(0x80004005u);

// One call of the callback; a write or a read of a variable by the XML side;
// or the panel system's reads of calculator code yielding no result from
// now on.
struct step {
    // The kind decides which other members matter: a callback uses service, the two XML kinds use
    // variable and value, and reads_yield_nothing uses none.
    enum { callback, xml_write, xml_read, reads_yield_nothing } kind;
    std::int32_t service = 0;
    // Only the pointer is held, so the name has to outlive the row; the constants below are string
    // literals and do.
    const char* variable = nullptr;
    double value = 0.0;
};
inline step call(std::int32_t service) { return {step::callback, service}; }
// The 0 merely fills the place of service, which this kind does not use.
inline step xml_sets(const char* variable, double value) { return {step::xml_write, 0, variable, value}; }
// Here the value is the one the XML side is expected to find, not one to store.
inline step xml_reads(const char* variable, double value) { return {step::xml_read, 0, variable, value}; }
// Has no counterpart that turns reads on again, so it holds for the rest of the row.
inline step reads_yield_nothing() { return {step::reads_yield_nothing}; }

// These names serve as keys in a row's variable maps as well as in its steps, so both must use the
// same spelling. The flag becomes 1 at initialise and 0 at kill; the two save variables are
// requests, raised by the XML side and set back to 0 by the update that answers them.
inline constexpr const char* loaded = "PAYLOAD DATA LOADED";
inline constexpr const char* payload_save = "PAYLOAD SAVE";
inline constexpr const char* fuel_save = "FUEL SAVE";

// The load sheet: every station and tank holds a value of its own, so a
// value sent from the wrong variable shows.
inline std::array<double, value_count> load_sheet() {
    std::array<double, value_count> values{};
    // Stations run from 60.5 at id 0 to 99.5 at id 39, tanks from 52.25 at id 40 to 62.25 at id
    // 50. The ranges overlap, but the fractions .5 and .25 keep any station from equalling a tank.
    // All are exact in binary, so they can be compared bit by bit.
    for (int id = 0; id < value_count; ++id) values[id] = id < payload_world::station_count ? 60.5 + id : 12.25 + id;
    return values;
}

// A row gives the state before load, the answer SimConnect_Open gets, and the steps in order; the
// last two members are what must hold once the steps are done.
struct lifecycle_case {
    const char* name;
    std::map<std::string, double> variables;  // as the XML side left them before load
    // One answer for every open in the row: 0, the S_FALSE value 1, or e_fail.
    std::int32_t open_result;
    std::vector<step> steps;
    // Totals over the whole row, not the state after one step; a value needed midway is checked by
    // an xml_reads step instead.
    host_view seen;
    // Not a full list of what changed: the row with both requests leaves out the flag, although
    // its initialise sets it.
    std::map<std::string, double> expected_variables;
};

// Expected where no SimConnect call and no failure line may occur. This and the next view are
// copied into rows during start-up, so they must stay defined above lifecycle_cases.
inline const host_view nothing{.opens = 0, .links = 0, .failure_lines = 0, .closes = 0, .open_at_end = 0, .transfers = {}};
// One link opened, announced and left open, with no transfer.
inline const host_view linked{.opens = 1, .links = 1, .failure_lines = 0, .closes = 0, .open_at_end = 1, .transfers = {}};

// Only a flag of exactly 1 counts as initialised; 0, 2 and -1 each lead to an open. A request
// counts when its whole part is not 0, so -2.5 is answered while -0.9 and 0.5 are left as they
// are. A failed open still sets the flag, so a second initialise does not try again until a kill
// has cleared it. In the row that clears the flag from outside, the second initialise closes the
// first link and opens another, and the kill closes that one: 2 opens, 2 closes, none open at the
// end.
inline const lifecycle_case lifecycle_cases[] = {
    {"flag at 0: opens a link, shows the line, sets the flag",
     {}, 0, {call(init)}, linked, {{loaded, 1}}},
    {"flag at 1: initialise does nothing at all",
     {{loaded, 1}}, 0, {call(init)}, nothing, {{loaded, 1}}},
    {"flag at 2: counts as not initialised",
     {{loaded, 2}}, 0, {call(init)}, linked, {{loaded, 1}}},
    {"flag at -1: counts as not initialised",
     {{loaded, -1}}, 0, {call(init)}, linked, {{loaded, 1}}},
    {"open fails: one failure line, flag set all the same, requests cleared with nothing sent",
     {},
     e_fail,
     {call(init), xml_reads(loaded, 1), xml_sets(payload_save, 1), xml_sets(fuel_save, 1),
      call(update), xml_reads(payload_save, 0), xml_reads(fuel_save, 0), call(update), call(kill)},
     {.opens = 1, .links = 0, .failure_lines = 1, .closes = 0, .open_at_end = 0, .transfers = {}},
     {{loaded, 0}, {payload_save, 0}, {fuel_save, 0}}},
    {"open refused over instances: tried once while the flag stays, again after a kill, never closed",
     {},
     e_fail,
     {call(init), call(init), xml_reads(loaded, 1), call(kill), xml_reads(loaded, 0), call(init),
      xml_reads(loaded, 1), call(kill)},
     {.opens = 2, .links = 0, .failure_lines = 2, .closes = 0, .open_at_end = 0, .transfers = {}},
     {{loaded, 0}}},
    {"open answers S_FALSE: a link all the same, requests sent, the one kill that closes",
     {},
     1,
     {call(init), xml_sets(fuel_save, 1), call(update), call(kill), call(kill)},
     {.opens = 1, .links = 1, .failure_lines = 0, .closes = 1, .open_at_end = 0, .transfers = {"tanks"}},
     {{loaded, 0}, {fuel_save, 0}}},
    {"a request raised before initialise is answered at the first update",
     {{payload_save, 1}},
     0,
     {call(init), call(update)},
     {.opens = 1, .links = 1, .failure_lines = 0, .closes = 0, .open_at_end = 1, .transfers = {"stations"}},
     {{payload_save, 0}}},
    {"both requests, negative values: payload sent first, then fuel, once",
     {{payload_save, -1}, {fuel_save, -2.5}},
     0,
     {call(init), call(update), call(update)},
     {.opens = 1, .links = 1, .failure_lines = 0, .closes = 0, .open_at_end = 1, .transfers = {"stations", "tanks"}},
     {{payload_save, 0}, {fuel_save, 0}}},
    {"a fraction below one drops to 0: no request, nothing sent, the value stays",
     {{payload_save, -0.9}, {fuel_save, 0.5}},
     0,
     {call(init), call(update)},
     linked,
     {{payload_save, -0.9}, {fuel_save, 0.5}}},
    {"fuel request alone sends only the tanks",
     {{fuel_save, 1}},
     0,
     {call(init), call(update)},
     {.opens = 1, .links = 1, .failure_lines = 0, .closes = 0, .open_at_end = 1, .transfers = {"tanks"}},
     {{fuel_save, 0}, {payload_save, 0}}},
    {"kill clears the flag and closes the link",
     {}, 0, {call(init), call(kill)}, {.opens = 1, .links = 1, .failure_lines = 0, .closes = 1, .open_at_end = 0, .transfers = {}}, {{loaded, 0}}},
    {"two instances share one link; the first kill closes it, the second calls nothing",
     {},
     0,
     {call(init), call(init), call(update), call(kill), xml_reads(loaded, 0), call(kill)},
     {.opens = 1, .links = 1, .failure_lines = 0, .closes = 1, .open_at_end = 0, .transfers = {}},
     {{loaded, 0}}},
    {"initialise after kill opens a fresh link, which the requests use",
     {},
     0,
     {call(init), call(kill), call(init), xml_sets(payload_save, 1), call(update)},
     {.opens = 2, .links = 2, .failure_lines = 0, .closes = 1, .open_at_end = 1, .transfers = {"stations"}},
     {{loaded, 1}, {payload_save, 0}}},
    {"flag cleared behind the module's back: the open link is closed before a new one",
     {},
     0,
     {call(init), xml_sets(loaded, 0), call(init), xml_reads(loaded, 1), call(kill)},
     {.opens = 2, .links = 2, .failure_lines = 0, .closes = 2, .open_at_end = 0, .transfers = {}},
     {{loaded, 0}}},
    {"update before any initialise answers requests without a link",
     {{payload_save, 3}}, 0, {call(update)}, nothing, {{payload_save, 0}}},
    {"reads that yield no result count as 0: a link opened, no request seen",
     {{payload_save, 1}, {fuel_save, 1}},
     0,
     {reads_yield_nothing(), call(init), call(update)},
     linked,
     {{payload_save, 1}, {fuel_save, 1}}},
    {"other service ids change nothing",
     {{payload_save, 1}, {fuel_save, 1}},
     0,
     {call(0), call(1), call(2), call(3), call(5), call(7), call(8), call(11), call(13),
      call(-4), call(0x7FFFFFFF)},
     nothing,
     {{payload_save, 1}, {fuel_save, 1}}},
};

}  // namespace payload_rows

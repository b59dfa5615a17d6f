// The payload gauge callback from the panel system's side: the lifecycle
// rows (payload_lifecycle_rows.h), each run from a fresh load, judged by
// what a host sees: the flags as the XML side reads them, the links opened
// and closed, the lines shown and written, and the station weights and tank
// levels that reached SimConnect (payload_host_view.h, which also names
// anything no host may see: a call on a handle that is not open, two links
// at once, a value the panel does not hold).
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "payload_event_recorder.h"
#include "payload_gauge_callback.h"
#include "payload_host_view.h"
#include "payload_lifecycle_rows.h"
#include "sim_connect_calls.h"
#include "sim_link.h"
#include "variable_store.h"

namespace payload_rows {
void PrintTo(const lifecycle_case& c, std::ostream* os) { *os << c.name; }
}  // namespace payload_rows

namespace {

using namespace payload_rows;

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

TEST_P(PayloadLifecycle, WhatTheHostSees) {
    const lifecycle_case& c = GetParam();
    payload_recorder::reset();
    sim_link = nullptr;  // a fresh load of the module
    // A failed open leaves junk in the handle, as SimConnect may.
    payload_recorder::recorded().sim = {c.open_result, reinterpret_cast<std::uintptr_t>(sim_connect_junk_handle)};
    const auto values = load_sheet();
    for (int id = 0; id < value_count; ++id) payload_recorder::xml_writes_value(id, values[id]);
    for (const auto& [name, value] : c.variables) variable_set_by_name(name, value);

    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const step& s = c.steps[i];
        switch (s.kind) {
        case step::callback: payload_gauge_callback(nullptr, s.service, 0xDEADBEEF); break;
        case step::xml_write: variable_set_by_name(s.variable, s.value); break;
        case step::xml_read: EXPECT_EQ(variable_value_by_name(s.variable), s.value) << s.variable << " at step " << i; break;
        case step::reads_yield_nothing: payload_recorder::reads_yield_nothing(true); break;
        }
    }
    payload_recorder::reads_yield_nothing(false);

    const host_record record = what_the_host_saw(payload_recorder::recorded(), values);
    EXPECT_EQ(record.seen, c.seen);
    EXPECT_EQ(record.faults, std::vector<std::string>{});
    for (const auto& [name, value] : c.expected_variables) {
        EXPECT_EQ(variable_value_by_name(name), value) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PayloadLifecycle, testing::ValuesIn(lifecycle_cases),
                         [](const auto& info) { return test_name(info.param.name); });

}  // namespace

// The header routines hand the gauge's first element, and their own
// argument unchanged, to the matching element-list service.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "payload_records.h"
#include "payload_trace.h"

namespace {

// One routine and the single trace line it has to leave. The lambda hides that the routines take
// different arguments, so one loop can run them all.
struct routine_case {
    const char* name;
    std::function<void()> call;
    std::string expected;
};

// Null and all-ones arguments are included because a routine that tested or converted its argument
// would show there.
TEST(PayloadHeaderRoutines, ForwardToTheElementListServices) {
    // The largest phase is expected as 4294967295; passed on as a signed number it would read -1.
    const routine_case cases[] = {
        {"query", [] { payload_gauge_header.query_routine(); },
         "panel: element_list_query(first element)"},
        {"install", [] { payload_gauge_header.install_routine(reinterpret_cast<void*>(0x1234)); },
         "panel: element_list_install(first element, 0x00001234)"},
        {"install null", [] { payload_gauge_header.install_routine(nullptr); },
         "panel: element_list_install(first element, 0x00000000)"},
        {"initialize", [] { payload_gauge_header.initialize_routine(); },
         "panel: element_list_initialize(first element)"},
        {"update", [] { payload_gauge_header.update_routine(); },
         "panel: element_list_update(first element)"},
        {"generate", [] { payload_gauge_header.generate_routine(7); },
         "panel: element_list_generate(first element, 7)"},
        {"generate top bit", [] { payload_gauge_header.generate_routine(0xFFFFFFFFu); },
         "panel: element_list_generate(first element, 4294967295)"},
        {"draw", [] { payload_gauge_header.draw_routine(); },
         "panel: element_list_plot(first element)"},
        {"kill", [] { payload_gauge_header.kill_routine(); },
         "panel: element_list_kill(first element)"},
    };
    for (const routine_case& c : cases) {
        // Each case begins a trace of its own, so lines of the case before cannot count for it.
        const payload_trace& trace = start_payload_trace();
        c.call();
        // The whole list is compared, so a missing call fails, and so does a second one.
        EXPECT_EQ(trace.lines, std::vector<std::string>{c.expected}) << c.name;
    }
}

TEST(PayloadHeaderRoutines, FollowTheElementListTheHeaderNames) {
    // The first element is looked up through the header, not held elsewhere.
    ELEMENT_STATIC_IMAGE other{};
    // Same form as a module's own list: element pointers closed by a null.
    ELEMENT_STATIC_IMAGE* other_list[] = {&other, nullptr};
    // The header is shared by the tests in this program, so its own list is remembered and put
    // back.
    ELEMENT_STATIC_IMAGE** const original = payload_gauge_header.elements_list;
    payload_gauge_header.elements_list = other_list;
    const payload_trace& trace = start_payload_trace();

    payload_gauge_header.update_routine();

    // Put back ahead of the check, so that the header no longer points at a local array when the
    // test returns.
    payload_gauge_header.elements_list = original;
    EXPECT_EQ(trace.lines, std::vector<std::string>{"panel: element_list_update(other element)"});
}

}  // namespace

// The header routines hand the gauge's first element, and their own
// argument unchanged, to the matching element-list service.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "fake_panel.h"
#include "payload_records.h"

namespace {

std::string element() {
    char text[24];
    std::snprintf(text, sizeof text, "%p", static_cast<void*>(&payload_image_element));
    return text;
}

std::string handle(std::uintptr_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%p", reinterpret_cast<void*>(value));
    return text;
}

struct routine_case {
    const char* name;
    std::function<void()> call;
    std::string expected;
};

TEST(PayloadHeaderRoutines, forward_to_the_element_list_services) {
    const routine_case cases[] = {
        {"query", [] { payload_gauge_header.query_routine(); }, "element_list_query(" + element() + ")"},
        {"install", [] { payload_gauge_header.install_routine(reinterpret_cast<void*>(0x1234)); },
         "element_list_install(" + element() + ", " + handle(0x1234) + ")"},
        {"install null", [] { payload_gauge_header.install_routine(nullptr); },
         "element_list_install(" + element() + ", " + handle(0) + ")"},
        {"initialize", [] { payload_gauge_header.initialize_routine(); },
         "element_list_initialize(" + element() + ")"},
        {"update", [] { payload_gauge_header.update_routine(); },
         "element_list_update(" + element() + ")"},
        {"generate", [] { payload_gauge_header.generate_routine(7); },
         "element_list_generate(" + element() + ", 7)"},
        {"generate top bit", [] { payload_gauge_header.generate_routine(0xFFFFFFFFu); },
         "element_list_generate(" + element() + ", 4294967295)"},
        {"draw", [] { payload_gauge_header.draw_routine(); }, "element_list_plot(" + element() + ")"},
        {"kill", [] { payload_gauge_header.kill_routine(); }, "element_list_kill(" + element() + ")"},
    };
    for (const routine_case& c : cases) {
        fake_panel& panel = install_fake_panel();
        c.call();
        EXPECT_EQ(panel.log, std::vector<std::string>{c.expected}) << c.name;
    }
}

TEST(PayloadHeaderRoutines, follow_the_element_list_the_header_names) {
    // The first element is looked up through the header, not held elsewhere.
    ELEMENT_STATIC_IMAGE other{};
    ELEMENT_STATIC_IMAGE* other_list[] = {&other, nullptr};
    ELEMENT_STATIC_IMAGE** const original = payload_gauge_header.elements_list;
    payload_gauge_header.elements_list = other_list;
    fake_panel& panel = install_fake_panel();

    payload_gauge_header.update_routine();

    payload_gauge_header.elements_list = original;
    char text[24];
    std::snprintf(text, sizeof text, "%p", static_cast<void*>(&other));
    EXPECT_EQ(panel.log, std::vector<std::string>{"element_list_update(" + std::string(text) + ")"});
}

}  // namespace

/*
 * Lays out the gauge's records as constant data that point at one another: the header names the
 * element list, the list names the image, and the image is made with the header's address. Linkage
 * is built from that same address. Each header routine fetches the first element through the
 * header and passes it to the panel system's services, so the routines keep no state of their own.
 */
#include "payload_records.h"

#include "module_frame.h"
#include "panel_services.h"
#include "payload_gauge_callback.h"

namespace {

constexpr std::uint32_t image_flags = 0x03;
constexpr std::uint32_t default_size_mm = 100;

ELEMENT_STATIC_IMAGE* first_element() { return payload_gauge_header.elements_list[0]; }

// The null pointer marks the end of the list, so a further element has to go before it.
constinit ELEMENT_STATIC_IMAGE* payload_element_list[] = {&payload_image_element, nullptr};

}  // namespace

// Header routines: each hands the gauge's first element, and its own
// argument unchanged, to the matching element-list service.
void FSAPI payload_query() { panel_services().element_list_query(first_element()); }
void FSAPI payload_install(void* resource_handle) {
    panel_services().element_list_install(first_element(), resource_handle);
}
void FSAPI payload_initialize() { panel_services().element_list_initialize(first_element()); }
void FSAPI payload_update() { panel_services().element_list_update(first_element()); }
void FSAPI payload_generate(std::uint32_t phase) {
    panel_services().element_list_generate(first_element(), phase);
}
void FSAPI payload_draw() { panel_services().element_list_plot(first_element()); }
void FSAPI payload_kill() { panel_services().element_list_kill(first_element()); }

// The header's address can be used ahead of its definition because payload_records.h declares it;
// constinit stops the build if this record would need code to run at load.
constinit ELEMENT_STATIC_IMAGE payload_image_element =
    make_static_image(payload_bitmap_id, image_flags, &payload_gauge_header);

// Parent, tool tip (its text in the function field), a 25x25 hand-cursor
// child for a left click, end of parent, end of list.
constinit MOUSERECT payload_mouse_rects[5] = {
    {MOUSE_RECT_PARENT, 0, 0, 0, 0, CURSOR_NONE, 0, 0, 0, nullptr, nullptr},
    {MOUSE_RECT_USER, 0, 0, 0, 0, CURSOR_NONE, 0, 0, 0, payload_tool_tip, nullptr},
    {MOUSE_RECT_CHILD, 0, 0, 25, 25, CURSOR_HAND, 0, MOUSE_LEFTSINGLE, 0, nullptr, nullptr},
    {MOUSE_RECT_END_PARENT, 0, 0, 0, 0, CURSOR_NONE, 0, 0, 0, nullptr, nullptr},
    {MOUSE_RECT_EOL, 0, 0, 0, 0, CURSOR_NONE, 0, 0, 0, nullptr, nullptr},
};

// Designated initialisers must follow the member order of GAUGEHDR, so a new entry goes where that
// struct declares it.
constinit GAUGEHDR payload_gauge_header = {
    .gauge_header_version = GAUGE_HEADER_VERSION,
    .gauge_name = payload_gauge_name,
    .elements_list = payload_element_list,
    .query_routine = &payload_query,
    .install_routine = &payload_install,
    .initialize_routine = &payload_initialize,
    .update_routine = &payload_update,
    .generate_routine = &payload_generate,
    .draw_routine = &payload_draw,
    .kill_routine = &payload_kill,
    .reserved = 0,
    .size_x_mm = default_size_mm,
    .between_size_and_mouse = {},
    .mouse_rect = payload_mouse_rects,
    .gauge_callback = &payload_gauge_callback,
    .user_data = 0,
    .parameters = nullptr,
    .after_parameters = {},
};

extern "C" {
constinit LINKAGE Linkage = make_linkage(&payload_gauge_header);
}

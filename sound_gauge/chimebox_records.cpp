// The records chimebox presents to the panel system: one gauge,
// "KWTR_XMLSound", with a static image, no header routines and no mouse
// area. Constant-initialised; the panel system writes only ImportTable.
#include "module_frame.h"
#include "sound_gauge_callback.h"

namespace {

constexpr std::uint32_t chimebox_bitmap_id = 4096;
constexpr std::uint32_t chimebox_image_flags = 0x83;
constexpr std::uint32_t chimebox_size_mm = 100;

extern GAUGEHDR chimebox_header;

constinit ELEMENT_STATIC_IMAGE chimebox_image{
    .element_type = ELEMENT_TYPE_STATIC_IMAGE,
    .resource_id = chimebox_bitmap_id,
    .position = {},
    .gauge_header = &chimebox_header,
    .previous_element = nullptr,
    .next_element = nullptr,
    .failure_records = nullptr,
    .image_flags = chimebox_image_flags,
    .aircraft_special_instrumentation = 0,
    .reserved = 0,
    .panel_owned = {},
};

constinit ELEMENT_STATIC_IMAGE* chimebox_elements[] = {&chimebox_image, nullptr};

constinit GAUGEHDR chimebox_header{
    .gauge_header_version = GAUGE_HEADER_VERSION,
    .gauge_name = "KWTR_XMLSound",
    .elements_list = chimebox_elements,
    .query_routine = nullptr,
    .install_routine = nullptr,
    .initialize_routine = nullptr,
    .update_routine = nullptr,
    .generate_routine = nullptr,
    .draw_routine = nullptr,
    .kill_routine = nullptr,
    .reserved = 0,
    .size_x_mm = chimebox_size_mm,
    .between_size_and_mouse = {},
    .mouse_rect = nullptr,
    .gauge_callback = &sound_gauge_callback,
    .after_callback = {},
};

}  // namespace

extern "C" {
constinit LINKAGE Linkage = make_linkage(&chimebox_header);
}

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

constinit ELEMENT_STATIC_IMAGE chimebox_image =
    make_static_image(chimebox_bitmap_id, chimebox_image_flags, &chimebox_header);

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
    .user_data = 0,
    .parameters = nullptr,
    .after_parameters = {},
};

}  // namespace

extern "C" {
constinit LINKAGE Linkage = make_linkage(&chimebox_header);
}

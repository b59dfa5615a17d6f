// What every gauge module shares: empty module routines and the Linkage
// record for a module with one gauge. Each module defines its own records
// with these, as constant-initialised static data.
#pragma once

#include "panel_api.h"

void FSAPI module_init();
void FSAPI module_deinit();

// The one static-image element a gauge draws: its bitmap and image flags;
// every other field is zero or the panel system's own.
constexpr ELEMENT_STATIC_IMAGE make_static_image(std::uint32_t bitmap_id, std::uint32_t image_flags,
                                                 GAUGEHDR* gauge) {
    ELEMENT_STATIC_IMAGE element{};
    element.element_type = ELEMENT_TYPE_STATIC_IMAGE;
    element.resource_id = bitmap_id;
    element.gauge_header = gauge;
    element.image_flags = image_flags;
    return element;
}

constexpr LINKAGE make_linkage(GAUGEHDR* gauge) {
    return LINKAGE{MODULE_ID_GAUGE, &module_init, &module_deinit, 0, 0,
                   MODULE_VERSION_GAUGE, {gauge, nullptr}};
}

// The payload gauge as the panel system sees it: its header, element,
// mouse rectangles and the header routines that forward to the panel
// system's element-list services.
#pragma once

#include "panel_api.h"

extern GAUGEHDR payload_gauge_header;
extern ELEMENT_STATIC_IMAGE payload_image_element;
extern MOUSERECT payload_mouse_rects[5];
extern "C" LINKAGE Linkage;

constexpr std::uint32_t payload_bitmap_id = 1280;
inline constexpr char payload_gauge_name[] = "payload";
inline constexpr char payload_tool_tip[] = "payload module running";

void FSAPI payload_query();
void FSAPI payload_install(void* resource_handle);
void FSAPI payload_initialize();
void FSAPI payload_update();
void FSAPI payload_generate(std::uint32_t phase);
void FSAPI payload_draw();
void FSAPI payload_kill();

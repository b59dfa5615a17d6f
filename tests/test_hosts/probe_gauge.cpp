// A gauge module for testing the bench itself: its callback writes what it
// received to standard output and reads and writes a variable through
// calculator code, faults at service 666 and changes the x87 control word
// at 777; its header routines forward to the element-list services.
#include <cstdio>
#include <iostream>

#include "module_frame.h"
#include "panel_services.h"

namespace {

extern GAUGEHDR probe_header;

constinit ELEMENT_STATIC_IMAGE probe_image{.element_type = ELEMENT_TYPE_STATIC_IMAGE,
                                           .resource_id = 1,
                                           .gauge_header = &probe_header};
constinit ELEMENT_STATIC_IMAGE* probe_elements[] = {&probe_image, nullptr};

void* first_element() { return probe_header.elements_list[0]; }

void FSAPI probe_query() { panel_services().element_list_query(first_element()); }
void FSAPI probe_install(void* resource) { panel_services().element_list_install(first_element(), resource); }
void FSAPI probe_initialize() { panel_services().element_list_initialize(first_element()); }
void FSAPI probe_update() { panel_services().element_list_update(first_element()); }
void FSAPI probe_generate(std::uint32_t phase) { panel_services().element_list_generate(first_element(), phase); }
void FSAPI probe_draw() { panel_services().element_list_plot(&probe_header); }
void FSAPI probe_kill() { panel_services().element_list_kill(nullptr); }

void FSAPI probe_callback(GAUGEHDR*, std::int32_t service_id, std::uint32_t extra) {
    std::printf("service %d extra %u\n", static_cast<int>(service_id), static_cast<unsigned>(extra));
    if (service_id == 666) *static_cast<volatile int*>(nullptr) = 0;  // a module that faults
    if (service_id == 777) {  // a module that leaves the host 64-bit x87 precision
        const std::uint16_t extended = 0x037F;
        asm volatile("fldcw %0" : : "m"(extended));
    }
    if (service_id == 99) std::cout << "\ttabbed \"quoted\" \\ and no newline" << std::flush;
    std::int32_t count = 0;
    panel_services().execute_calculator_code("(L:PROBE COUNT,number)", nullptr, &count, nullptr);
    char code[64];
    std::snprintf(code, sizeof code, "%d (>L:PROBE COUNT,number)", static_cast<int>(count + 1));
    panel_services().execute_calculator_code(code, nullptr, nullptr, nullptr);
}

constinit GAUGEHDR probe_header{
    .gauge_header_version = GAUGE_HEADER_VERSION,
    .gauge_name = "probe",
    .elements_list = probe_elements,
    .query_routine = probe_query,
    .install_routine = probe_install,
    .initialize_routine = probe_initialize,
    .update_routine = probe_update,
    .generate_routine = probe_generate,
    .draw_routine = probe_draw,
    .kill_routine = probe_kill,
    .size_x_mm = 10,
    .gauge_callback = probe_callback,
};

}  // namespace

extern "C" {
constinit LINKAGE Linkage = make_linkage(&probe_header);
}

// The panel system's binary interface as the gauge modules see it: the
// services table, the routine signatures and the records a module exports.
// Written for 32-bit x86 Windows; the native build (unit tests) uses the
// same declarations with its own pointer width and no calling convention.
#pragma once

#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define FSAPI __stdcall
#define GAUGE_HOST_TARGET_LAYOUT 1
#else
#define FSAPI
#define GAUGE_HOST_TARGET_LAYOUT 0
#endif

// Service ids with which the panel system calls a gauge callback. Any other
// id may arrive; the modules ignore it.
constexpr std::int32_t PANEL_SERVICE_PRE_INITIALIZE = 4;
constexpr std::int32_t PANEL_SERVICE_PRE_UPDATE = 6;
constexpr std::int32_t PANEL_SERVICE_PRE_KILL = 12;

struct GAUGEHDR;

// One word of the services table: a service of the panel system that the
// modules never call, named only by its place.
using panel_slot = void(FSAPI*)();

// The panel system's own linkage words at the head of the services table:
// data to a module, never code.
struct panel_linkage_words {
    std::uintptr_t module_id;
    std::uintptr_t module_init;
    std::uintptr_t module_deinit;
    std::uintptr_t flags;
    std::uintptr_t priority;
    std::uintptr_t version;
};

// The panel services table, handed to the module through ImportTable, at
// the panel system's own layout: 86 words, the six linkage words first,
// then one service per slot. Only the slots the modules call are typed;
// the others are gaps named by their slot numbers. A module reads no slot
// it does not call.
struct PANELS {
    panel_linkage_words linkage;                                     // slots 0-5
    panel_slot slots_6_to_23[18];
    void(FSAPI* element_list_query)(void* element);                  // slot 24
    void(FSAPI* element_list_install)(void* element, void* resource_handle);
    void(FSAPI* element_list_initialize)(void* element);
    void(FSAPI* element_list_update)(void* element);
    void(FSAPI* element_list_generate)(void* element, std::uint32_t phase);
    void(FSAPI* element_list_plot)(void* element);                   // slot 29
    panel_slot element_list_erase;                                   // slot 30: the draw routine plots
    void(FSAPI* element_list_kill)(void* element);                   // slot 31
    panel_slot slots_32_to_50[19];
    std::int32_t(FSAPI* check_named_variable)(const char* name);     // slot 51
    std::int32_t(FSAPI* register_named_variable)(const char* name);  // slot 52
    double(FSAPI* get_named_variable_value)(std::int32_t id);        // slot 53
    panel_slot slot_54;                                              // the typed read
    void(FSAPI* set_named_variable_value)(std::int32_t id, double value);  // slot 55
    panel_slot slots_56_to_68[13];
    std::int32_t(FSAPI* execute_calculator_code)(const char* code, double* fvalue,
                                                 std::int32_t* ivalue,
                                                 const char** svalue);  // slot 69
    panel_slot slots_70_to_85[16];
};

constexpr int panel_slot_count = 86;
// One word per slot in every build, with no padding between them.
static_assert(sizeof(PANELS) == panel_slot_count * sizeof(panel_slot));

using gauge_callback_fn = void(FSAPI*)(GAUGEHDR* gauge, std::int32_t service_id,
                                       std::uint32_t extra_data);
using module_routine_fn = void(FSAPI*)();
using header_routine_fn = void(FSAPI*)();
using header_install_fn = void(FSAPI*)(void* resource_handle);
using header_generate_fn = void(FSAPI*)(std::uint32_t phase);

constexpr std::uint32_t IMPORT_ID_PANELS = 0x0F;

struct import_entry {
    std::uint32_t id;
    PANELS* table;
};

// Exported as "ImportTable": the panel system writes its PANELS address
// into entry 0 before it calls anything in the module.
struct IMPORT_TABLE {
    import_entry panels;
    import_entry end;
};

constexpr std::uint32_t MODULE_ID_GAUGE = 0x13;
constexpr std::uint32_t MODULE_VERSION_GAUGE = 0x900;

// Exported as "Linkage": module routines and the one-gauge table.
struct LINKAGE {
    std::uint32_t module_id;
    module_routine_fn module_init;
    module_routine_fn module_deinit;
    std::uint32_t flags;
    std::uint32_t priority;
    std::uint32_t version;
    GAUGEHDR* gauge_table[2];  // one header, then null
};

struct MOUSERECT {
    std::uint32_t rect_type;
    std::int32_t x, y, width, height;
    std::int32_t cursor;
    std::uint32_t help_id;
    std::uint32_t mouse_flags;
    std::uint32_t event_id;
    const void* mouse_function;  // a tool-tip entry carries its text here
    void* extra_data;
};

constexpr std::uint32_t MOUSE_RECT_EOL = 0;
constexpr std::uint32_t MOUSE_RECT_PARENT = 1;
constexpr std::uint32_t MOUSE_RECT_CHILD = 2;
constexpr std::uint32_t MOUSE_RECT_END_PARENT = 3;
constexpr std::uint32_t MOUSE_RECT_USER = 4;
constexpr std::int32_t CURSOR_NONE = -1;
constexpr std::int32_t CURSOR_HAND = 5;
constexpr std::uint32_t MOUSE_LEFTSINGLE = 0x20000000;

constexpr std::uint32_t ELEMENT_TYPE_STATIC_IMAGE = 0;

// A static-image element. The trailing words are the panel system's own.
struct ELEMENT_STATIC_IMAGE {
    std::uint32_t element_type;
    std::uint32_t resource_id;
    std::int32_t position[6];
    GAUGEHDR* gauge_header;
    ELEMENT_STATIC_IMAGE* previous_element;
    ELEMENT_STATIC_IMAGE** next_element;
    void* failure_records;
    std::uint32_t image_flags;
    std::uint32_t aircraft_special_instrumentation;
    std::uint32_t reserved;
    std::uint32_t panel_owned[9];
};

constexpr std::uint32_t GAUGE_HEADER_VERSION = 800;

struct GAUGEHDR {
    std::uint32_t gauge_header_version;
    const char* gauge_name;
    ELEMENT_STATIC_IMAGE** elements_list;
    header_routine_fn query_routine;
    header_install_fn install_routine;
    header_routine_fn initialize_routine;
    header_routine_fn update_routine;
    header_generate_fn generate_routine;
    header_routine_fn draw_routine;
    header_routine_fn kill_routine;
    std::uint32_t reserved;
    std::uint32_t size_x_mm;
    std::uint32_t between_size_and_mouse[8];
    MOUSERECT* mouse_rect;
    gauge_callback_fn gauge_callback;
    // The two words after the callback that the panel system fills in the
    // copy of the record it hands each gauge instance: its own data, and
    // the text of the gauge's panel.cfg line after the size (null: none).
    // Both 0 in the record a module exports.
    std::uint32_t user_data;
    const char* parameters;
    std::uint32_t after_parameters[39];  // to the end of the record, all 0
};

#if GAUGE_HOST_TARGET_LAYOUT
#include <cstddef>
static_assert(sizeof(void*) == 4);
static_assert(sizeof(PANELS) == 344 && sizeof(PANELS) == 4 * panel_slot_count);
static_assert(offsetof(PANELS, slots_6_to_23) == 24);
static_assert(offsetof(PANELS, element_list_query) == 96);
static_assert(offsetof(PANELS, element_list_install) == 100);
static_assert(offsetof(PANELS, element_list_initialize) == 104);
static_assert(offsetof(PANELS, element_list_update) == 108);
static_assert(offsetof(PANELS, element_list_generate) == 112);
static_assert(offsetof(PANELS, element_list_plot) == 116);
static_assert(offsetof(PANELS, element_list_erase) == 120);
static_assert(offsetof(PANELS, element_list_kill) == 124);
static_assert(offsetof(PANELS, check_named_variable) == 204);
static_assert(offsetof(PANELS, register_named_variable) == 208);
static_assert(offsetof(PANELS, get_named_variable_value) == 212);
static_assert(offsetof(PANELS, set_named_variable_value) == 220);
static_assert(offsetof(PANELS, execute_calculator_code) == 276);
static_assert(offsetof(PANELS, slots_70_to_85) == 280);
static_assert(sizeof(IMPORT_TABLE) == 16);
static_assert(offsetof(IMPORT_TABLE, panels.table) == 4);
static_assert(offsetof(IMPORT_TABLE, end) == 8);
static_assert(sizeof(LINKAGE) == 32);
static_assert(offsetof(LINKAGE, module_init) == 4);
static_assert(offsetof(LINKAGE, module_deinit) == 8);
static_assert(offsetof(LINKAGE, flags) == 12);
static_assert(offsetof(LINKAGE, priority) == 16);
static_assert(offsetof(LINKAGE, version) == 20);
static_assert(offsetof(LINKAGE, gauge_table) == 24);
static_assert(sizeof(MOUSERECT) == 44);
static_assert(offsetof(MOUSERECT, x) == 4);
static_assert(offsetof(MOUSERECT, cursor) == 20);
static_assert(offsetof(MOUSERECT, help_id) == 24);
static_assert(offsetof(MOUSERECT, mouse_flags) == 28);
static_assert(offsetof(MOUSERECT, event_id) == 32);
static_assert(offsetof(MOUSERECT, mouse_function) == 36);
static_assert(offsetof(MOUSERECT, extra_data) == 40);
static_assert(sizeof(ELEMENT_STATIC_IMAGE) == 96);
static_assert(offsetof(ELEMENT_STATIC_IMAGE, resource_id) == 4);
static_assert(offsetof(ELEMENT_STATIC_IMAGE, position) == 8);
static_assert(offsetof(ELEMENT_STATIC_IMAGE, gauge_header) == 32);
static_assert(offsetof(ELEMENT_STATIC_IMAGE, previous_element) == 36);
static_assert(offsetof(ELEMENT_STATIC_IMAGE, next_element) == 40);
static_assert(offsetof(ELEMENT_STATIC_IMAGE, failure_records) == 44);
static_assert(offsetof(ELEMENT_STATIC_IMAGE, image_flags) == 48);
static_assert(offsetof(ELEMENT_STATIC_IMAGE, aircraft_special_instrumentation) == 52);
static_assert(offsetof(ELEMENT_STATIC_IMAGE, reserved) == 56);
static_assert(offsetof(ELEMENT_STATIC_IMAGE, panel_owned) == 60);
static_assert(sizeof(GAUGEHDR) == 252);
static_assert(offsetof(GAUGEHDR, gauge_name) == 4);
static_assert(offsetof(GAUGEHDR, elements_list) == 8);
static_assert(offsetof(GAUGEHDR, query_routine) == 12);
static_assert(offsetof(GAUGEHDR, install_routine) == 16);
static_assert(offsetof(GAUGEHDR, initialize_routine) == 20);
static_assert(offsetof(GAUGEHDR, update_routine) == 24);
static_assert(offsetof(GAUGEHDR, generate_routine) == 28);
static_assert(offsetof(GAUGEHDR, draw_routine) == 32);
static_assert(offsetof(GAUGEHDR, kill_routine) == 36);
static_assert(offsetof(GAUGEHDR, reserved) == 40);
static_assert(offsetof(GAUGEHDR, size_x_mm) == 44);
static_assert(offsetof(GAUGEHDR, between_size_and_mouse) == 48);
static_assert(offsetof(GAUGEHDR, mouse_rect) == 80);
static_assert(offsetof(GAUGEHDR, gauge_callback) == 84);
static_assert(offsetof(GAUGEHDR, user_data) == 88);
static_assert(offsetof(GAUGEHDR, parameters) == 92);
static_assert(offsetof(GAUGEHDR, after_parameters) == 96);
#endif

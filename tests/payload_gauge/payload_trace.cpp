#include "payload_trace.h"

#include <cstdio>
#include <string_view>

#include "console_stand_in.h"
#include "panel_services.h"
#include "panel_stand_in.h"
#include "payload_records.h"
#include "payload_world.h"
#include "sim_connect_stand_in.h"
#include "sim_link.h"
#include "trace_channel.h"

namespace {

payload_trace current;

void collect_line(const char* line) { current.lines.emplace_back(line); }

void collect_console(std::string_view written) { current.console += written; }

// The gauge's own element by name; any other element the header may list
// is "other element".
void name_element(const void* pointer, char* out, std::size_t size) {
    std::snprintf(out, size, "%s",
                  pointer == &payload_image_element ? "first element" : "other element");
}

}  // namespace

payload_trace& start_payload_trace() {
    current = {};
    panel_stand_in_reset();
    panel_stand_in_trace_result_buffers(true);
    set_pointer_namer(name_element);
    // Static because ImportTable keeps a pointer to it after this function returns; it is built on
    // the first call and reused.
    static PANELS only_the_gauges = make_panel_table(payload_world::payload_gauge_services(panel_stand_in_services()));
    ImportTable.panels.table = &only_the_gauges;
    sim_connect_stand_in::reset();
    sim_link = nullptr;
    set_console_observer(collect_console);
    set_trace_sink(collect_line);
    return current;
}

#include "fake_panel.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>

#include "console_output.h"
#include "panel_table.h"
#include "panel_services.h"
#include "sim_connect_stand_in.h"

namespace {

std::unique_ptr<fake_panel> panel;

std::string number(double value) {
    char text[40];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string pointer(const void* p) {
    char text[24];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
}

// "(L:NAME,unit)" gives NAME; "VALUE (>L:NAME,unit)" gives NAME and VALUE.
struct parsed_code {
    bool is_write = false;
    std::string name;
    double value = 0.0;
    bool valid = false;
};

parsed_code parse(std::string_view code) {
    parsed_code parsed;
    std::string_view rest = code;
    if (const auto space = code.find(" (>L:"); space != std::string_view::npos) {
        parsed.is_write = true;
        const auto [end, error] = std::from_chars(code.data(), code.data() + space, parsed.value);
        if (error != std::errc{} || end != code.data() + space) return parsed;
        rest = code.substr(space + 5);
    } else if (code.starts_with("(L:")) {
        rest = code.substr(3);
    } else {
        return parsed;
    }
    const auto comma = rest.find(',');
    if (comma == std::string_view::npos || !rest.ends_with(')')) return parsed;
    parsed.name = std::string(rest.substr(0, comma));
    parsed.valid = true;
    return parsed;
}

std::int32_t FSAPI execute_calculator_code(const char* code, double* fvalue, std::int32_t* ivalue,
                                           const char** svalue) {
    fake_panel& p = *panel;
    const parsed_code parsed = parse(code);
    std::string line = "calc \"" + std::string(code) + "\"";
    if (parsed.is_write) {
        if (parsed.valid) p.variables[parsed.name] = parsed.value;
    }
    const bool silent = p.silent_reads.count(parsed.name) != 0;
    const double value = parsed.valid && !parsed.is_write ? p.variables[parsed.name] : 0.0;
    if (fvalue != nullptr && ivalue == nullptr && svalue == nullptr) {
        line += " float(in " + number(*fvalue) + ")";
        if (!silent) {
            *fvalue = value;
            line += " -> " + number(value);
        }
    } else if (ivalue != nullptr && fvalue == nullptr && svalue == nullptr) {
        line += " int(in " + std::to_string(*ivalue) + ")";
        if (!silent) {
            *ivalue = static_cast<std::int32_t>(std::trunc(value));
            line += " -> " + std::to_string(*ivalue);
        }
    } else if (fvalue != nullptr || ivalue != nullptr || svalue != nullptr) {
        line += std::string(" pointers") + (fvalue ? " float" : "") + (ivalue ? " int" : "") +
                (svalue ? " string" : "");
    }
    p.log.push_back(line);
    return parsed.valid ? 1 : 0;
}

void log_element(const char* service, void* element, const std::string& argument = {}) {
    panel->log.push_back(std::string(service) + "(" + pointer(element) +
                         (argument.empty() ? "" : ", " + argument) + ")");
}

void FSAPI query(void* e) { log_element("element_list_query", e); }
void FSAPI install(void* e, void* resource) { log_element("element_list_install", e, pointer(resource)); }
void FSAPI initialize(void* e) { log_element("element_list_initialize", e); }
void FSAPI update(void* e) { log_element("element_list_update", e); }
void FSAPI generate(void* e, std::uint32_t phase) {
    log_element("element_list_generate", e, std::to_string(phase));
}
void FSAPI plot(void* e) { log_element("element_list_plot", e); }
void FSAPI kill(void* e) { log_element("element_list_kill", e); }

void observe_sim_connect(const std::string& line) { panel->log.push_back(line); }

}  // namespace

fake_panel& install_fake_panel() {
    panel = std::make_unique<fake_panel>();
    // The variable-id services stay traps: the gauge uses none of them.
    panel->table = make_panel_table({
        .element_list_query = query,
        .element_list_install = install,
        .element_list_initialize = initialize,
        .element_list_update = update,
        .element_list_generate = generate,
        .element_list_plot = plot,
        .element_list_kill = kill,
        .execute_calculator_code = execute_calculator_code,
    });
    ImportTable.panels.table = &panel->table;
    sim_connect_stand_in::reset();
    sim_connect_stand_in::set_observer(observe_sim_connect);
    return *panel;
}

fake_panel& current_panel() { return *panel; }

// The module's standard output, kept in the log and as plain bytes.
void write_console_text(const char* text, std::size_t length) {
    const std::string written(text, length);
    panel->console += written;
    std::string escaped;
    for (char c : written) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
    panel->log.push_back("stdout \"" + escaped + "\"");
}

/*
 * Fills a panel table with services that each write a line into the current panel's log, and
 * points the module's ImportTable at it. Calculator code is run by run_calculator_code, which
 * reaches the panel's variables through read_variable and write_variable. Observers add SimConnect
 * calls and standard output to the same log, so one list gives the order across all three. The
 * services and observers share one file-wide panel, so install_fake_panel has to run before any of
 * them or current_panel is used.
 */
#include "fake_panel.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>

#include "calculator_code_reader.h"
#include "console_stand_in.h"
#include "panel_table.h"
#include "panel_services.h"
#include "sim_connect_stand_in.h"

namespace {

// Owns the panel in use. The next install destroys it, so a reference from an earlier install must
// not be kept.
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

// The variables behind the stand-in's calculator code reader; the name of
// the last one read decides whether the read is silent.
std::string last_read;

// A name that was never set is created with 0 by the map's operator[], so reading it gives 0 and
// leaves an entry behind.
double read_variable(std::string_view name) {
    last_read = std::string(name);
    return panel->variables[last_read];
}

void write_variable(std::string_view name, double value) {
    panel->variables[std::string(name)] = value;
}

std::int32_t FSAPI execute_calculator_code(const char* code, double* fvalue, std::int32_t* ivalue,
                                           const char** svalue) {
    fake_panel& p = *panel;
    // Code that reads no variable must not be taken for silent because of a read in an earlier
    // call.
    last_read.clear();
    const calculator_result result = run_calculator_code(code, {read_variable, write_variable});
    std::string line = "calc \"" + std::string(code) + "\"";
    const bool silent = !last_read.empty() && p.silent_reads.count(last_read) != 0;
    // Code that is not understood, or leaves no value, counts as 0; that 0 is still stored unless
    // the read is silent.
    const double value = result.understood && result.has_value ? result.value : 0.0;
    if (fvalue != nullptr && ivalue == nullptr && svalue == nullptr) {
        // The value before the call is logged because a silent read leaves it standing as the
        // caller's result.
        line += " float(in " + number(*fvalue) + ")";
        if (!silent) {
            *fvalue = value;
            line += " -> " + number(value);
        }
    } else if (ivalue != nullptr && fvalue == nullptr && svalue == nullptr) {
        line += " int(in " + std::to_string(*ivalue) + ")";
        // The fraction is dropped toward zero, so -0.9 is stored as 0 and -2.5 as -2.
        if (!silent) {
            *ivalue = static_cast<std::int32_t>(std::trunc(value));
            line += " -> " + std::to_string(*ivalue);
        }
    } else if (fvalue != nullptr || ivalue != nullptr || svalue != nullptr) {
        // A string pointer or a mix of pointers is only named in the log; nothing is stored
        // through it.
        line += std::string(" pointers") + (fvalue ? " float" : "") + (ivalue ? " int" : "") +
                (svalue ? " string" : "");
    }
    p.log.push_back(line);
    // A silent read still reports success, so a caller can tell it only by its unchanged value.
    return result.understood ? 1 : 0;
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

// The module's standard output, kept in the log and as plain bytes.
void observe_console(std::string_view written) {
    panel->console += written;
    std::string escaped;
    // An escaped newline keeps each write on a single log line.
    for (char c : written) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
    panel->log.push_back("stdout \"" + escaped + "\"");
}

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
    // The table lives inside the panel, so this pointer holds until the next install replaces it.
    ImportTable.panels.table = &panel->table;
    sim_connect_stand_in::reset();
    sim_connect_stand_in::set_observer(observe_sim_connect);
    set_console_observer(observe_console);
    return *panel;
}

fake_panel& current_panel() { return *panel; }


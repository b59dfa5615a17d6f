// Writes the lifecycle rows (payload_lifecycle_rows.h) as one bench
// scenario for the real payload.gau: each row from a fresh load, with its
// own SimConnect_Open result, judged by what a host sees: the SimConnect
// calls as the stand-in SimConnect.dll prints them (each open and its
// result, the definitions, the line shown, the values that reached the
// aircraft, each close), the lines on standard output and the variables
// after each step. The panel calls are not judged.
//   payload_row_scenarios [OUT_FILE] > rows.scenario
// %GAU% is the module, %SIMCONNECT% the stand-in's folder.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "payload_lifecycle_rows.h"
#include "scenario_output.h"

namespace {

using namespace payload_rows;

void line(const std::string& text) { std::fputs((text + "\n").c_str(), stdout); }

std::string value_text(double value) {
    char digits[40];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

std::string value_with_bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return value_text(value) + " [" + hex(bits) + "]";
}

void expect_sim_connect(const std::string& call) { line("expect SimConnect: " + call); }

std::string on(int link) { return "(handle " + std::to_string(link); }

// One link as a host sees it: opened, its 51 definitions, the line shown.
void expect_link_opened(int link, std::int32_t open_result) {
    std::string open = "SimConnect_Open(client \"Open and Close\", window 0x0, user_event 0, event 0x0, config 0)"
                       " opened handle " + std::to_string(link);
    if (open_result != 0) open += " -> " + hex(static_cast<std::uint32_t>(open_result));
    expect_sim_connect(open);
    for (int id = 0; id < value_count; ++id)
        expect_sim_connect("SimConnect_AddToDataDefinition" + on(link) + ", define " + std::to_string(id) +
                           ", datum \"" + payload_world::datum_name(id) + "\", units \"" +
                           payload_world::units_name(id) + "\", type 4, epsilon 0 [0x0], datum_id 0xffffffff)");
    expect_sim_connect("SimConnect_Text" + on(link) +
                       ", type 0x102, seconds 10 [0x41200000], event 0, size 24, data \"SimConnect link active.\\0\")");
}

// A whole transfer: every station or every tank, in id order, each value
// the load sheet's.
bool expect_transfer(int link, const std::string& name, const std::array<double, value_count>& sheet) {
    int first = 0, last = 0;
    if (name == "stations") first = 0, last = payload_world::station_count;
    else if (name == "tanks") first = payload_world::station_count, last = value_count;
    else return false;
    for (int id = first; id < last; ++id)
        expect_sim_connect("SimConnect_SetDataOnSimObject" + on(link) + ", define " + std::to_string(id) +
                           ", object 0, flags 0x0, count 0, size 8, data " + value_with_bits(sheet[id]) + ")");
    return true;
}

// A host view lays out in one order only: links never overlap (a second
// beside an open one is a fault), so each link but the last is closed
// before the next opens, and the requests, answered on the open link, went
// on the last one.
const char* write_expectations(const lifecycle_case& c, const std::array<double, value_count>& sheet) {
    const host_view& seen = c.seen;
    const bool opens_fail = c.open_result < 0;
    if (opens_fail) {
        if (seen.links != 0 || seen.closes != 0 || seen.open_at_end != 0 || !seen.transfers.empty())
            return "a failed open leaves no link";
        for (int i = 0; i < seen.opens; ++i)
            expect_sim_connect("SimConnect_Open(client \"Open and Close\", window 0x0, user_event 0, event 0x0, config 0) -> " +
                               hex(static_cast<std::uint32_t>(c.open_result)));
    } else {
        if (seen.links != seen.opens || seen.open_at_end != seen.opens - seen.closes || seen.closes > seen.opens)
            return "each open makes a link, open until closed";
        if (!seen.transfers.empty() && seen.links == 0) return "a transfer without a link";
        for (int link = 1; link <= seen.links; ++link) {
            expect_link_opened(link, c.open_result);
            if (link == seen.links)
                for (const std::string& transfer : seen.transfers)
                    if (!expect_transfer(link, transfer, sheet)) return "a transfer that is not a whole one";
            if (link <= seen.closes) expect_sim_connect("SimConnect_Close" + on(link) + ")");
        }
    }
    line("expect_none SimConnect");
    for (int i = 0; i < seen.failure_lines; ++i) line("expect stdout: \"\\nFailed to connect to Flight Simulator\"");
    line("expect_none stdout");
    return nullptr;
}

std::string command(const step& s) {
    switch (s.service) {
    case init: return "initialize";
    case update: return "update";
    case kill: return "kill";
    default: return "service " + std::to_string(s.service);
    }
}

bool plays_on_the_bench(const lifecycle_case& c) {
    for (const step& s : c.steps)
        if (s.kind == step::reads_yield_nothing) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!write_scenario_to(argc > 1 ? argv[1] : nullptr)) return 2;
    const auto sheet = load_sheet();
    line("# Generated by payload_row_scenarios from the payload lifecycle rows.");
    line("dll_dir %SIMCONNECT%");
    line("print panel off");
    // The module never writes them: one load sheet for every row.
    for (int id = 0; id < value_count; ++id)
        line("set " + payload_world::value_variable(id) + " " + value_text(sheet[id]));

    for (const lifecycle_case& c : lifecycle_cases) {
        line("");
        line(std::string("note ") + c.name);
        if (!plays_on_the_bench(c)) {
            // The bench's panel answers every read of the module's code.
            line("note not played: the bench's panel has no read that yields nothing");
            continue;
        }
        line("env SIMCONNECT_OPEN_RESULT " + hex(static_cast<std::uint32_t>(c.open_result)));
        for (const char* flag : {loaded, payload_save, fuel_save}) line(std::string("set ") + flag + " 0");
        for (const auto& [name, value] : c.variables) line("set " + name + " " + value_text(value));
        line("load %GAU%");
        for (const step& s : c.steps) {
            switch (s.kind) {
            case step::callback: line(command(s)); break;
            case step::xml_write: line(std::string("set ") + s.variable + " " + value_text(s.value)); break;
            case step::xml_read: line(std::string("expect_var ") + s.variable + " " + value_text(s.value)); break;
            case step::reads_yield_nothing: break;
            }
        }
        for (const auto& [name, value] : c.expected_variables) line("expect_var " + name + " " + value_text(value));
        line("unload");
        line("expect bench: loaded payload.gau");
        line("expect bench: unloaded payload.gau");
        line("expect_none bench");
        if (const char* wrong = write_expectations(c, sheet)) {
            std::fprintf(stderr, "row \"%s\": %s\n", c.name, wrong);
            return 1;
        }
        line("forget panel");
        line("expect_none");
    }
    return 0;
}

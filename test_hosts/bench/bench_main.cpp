// gauge_bench: a stand-in panel system that loads a gauge module and drives
// it from a scenario script.
//   gauge_bench SCENARIO [NAME=VALUE...]
// NAME=VALUE defines %NAME% for the scenario's paths; %BENCH% is the folder
// of gauge_bench.exe.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "module_calls.h"
#include "panel_table.h"
#include "scenario_runner.h"

// The trace channel of the stand-in libraries (stand_ins/trace_channel/trace_channel.h).
extern "C" __declspec(dllexport) void __cdecl bench_trace(const char* line) {
    bench_record(line ? line : "");
}

namespace {

std::string folder_of(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

LONG WINAPI report_crash(EXCEPTION_POINTERS* info) {
    bench_close_trace();
    std::printf("FAILED: the module crashed (exception 0x%08lX)\n",
                static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode));
    std::fflush(stdout);
    ExitProcess(3);
}

// A call into the module that moved ESP or changed the x87 state: the
// simulator would go on with a broken stack or broken arithmetic.
void report_guard_failure(const char* what, const char* problem) {
    bench_close_trace();
    std::printf("FAILED: %s: %s\n", what, problem);
    std::fflush(stdout);
    ExitProcess(3);
}

// A call through a slot the bench serves nothing at: the run ends here.
void report_slot_trap(int slot) {
    bench_close_trace();
    std::printf("FAILED: the module called slot %d (byte offset %d) of the panel table\n", slot,
                4 * slot);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: gauge_bench SCENARIO [NAME=VALUE...]\n");
        return 2;
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(report_crash);
    set_slot_trap_observer(report_slot_trap);
    set_guard(msvc_control_word, report_guard_failure);

    const std::string scenario_path = argv[1];
    std::ifstream file(scenario_path, std::ios::binary);
    if (!file) {
        std::printf("gauge_bench: cannot read %s\n", scenario_path.c_str());
        return 2;
    }
    std::stringstream text;
    text << file.rdbuf();

    scenario_setting setting;
    setting.scenario_folder = folder_of(scenario_path);
    for (char& c : setting.scenario_folder)
        if (c == '/') c = '\\';
    char bench_path[MAX_PATH];
    GetModuleFileNameA(nullptr, bench_path, sizeof bench_path);
    setting.definitions.emplace_back("BENCH", folder_of(bench_path));
    for (int i = 2; i < argc; ++i) {
        const std::string definition = argv[i];
        const auto equals = definition.find('=');
        if (equals == std::string::npos) {
            std::printf("gauge_bench: not NAME=VALUE: %s\n", argv[i]);
            return 2;
        }
        setting.definitions.emplace_back(definition.substr(0, equals), definition.substr(equals + 1));
    }

    const auto slash = scenario_path.find_last_of("\\/");
    const int status = run_scenario(text.str(), setting,
                                    slash == std::string::npos ? scenario_path
                                                               : scenario_path.substr(slash + 1));
    bench_close_trace();
    return status;
}

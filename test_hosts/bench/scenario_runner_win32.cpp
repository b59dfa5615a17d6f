/*
 * Carries out a scenario line by line: run_scenario looks up each command word in a table, calls
 * the runner method behind it, and stops at the first that returns false. Calls into the module
 * pass through call_module, which holds standard output in a capture while they run. Trace lines,
 * wherever they come from, enter through bench_record, which first logs what the module had
 * printed so far, so the shared log keeps true order. The expect commands read that log, and
 * print_new_lines shows its new part after each command, once the capture is closed.
 */
#include "scenario_runner.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <functional>
#include <set>

#include "console_text.h"
#include "heard_capture.h"
#include "module_calls.h"
#include "module_host.h"
#include "panel_stand_in.h"
#include "stdout_capture.h"
#include "trace_log.h"
#include "trace_channel.h"
#include "value_text.h"
#include "variable_store.h"

namespace {

// Holds hidden lines too: hiding a source changes only what is printed, so expectations can still
// match its lines.
trace_log bench_log;
// Index of the first log line not yet shown.
std::size_t printed_lines = 0;
// Cleared by bench_close_trace and not set again. Lines that arrive later, such as from a library
// detaching while the process ends, are then dropped.
bool recording = true;
// The transparent comparison lets contains take a string_view without building a string for it.
std::set<std::string, std::less<>> hidden_sources;

// Visible lines come first in log order, then one summary per hidden source. With two visible
// lines and three from a hidden source "x" among them, it prints the two and then "(3 x lines not
// shown)". It writes to the real standard output, so no capture may be open here, or the bench
// would record its own text.
void print_new_lines() {
    std::vector<std::pair<std::string, std::size_t>> hidden_counts;
    for (; printed_lines < bench_log.lines.size(); ++printed_lines) {
        const std::string& line = bench_log.lines[printed_lines];
        const std::string_view source = trace_source(line);
        if (!hidden_sources.contains(source)) {
            std::printf("  %s\n", line.c_str());
            continue;
        }
        // A vector searched in order, not a map, so the summaries appear in the order in which the
        // sources first turned up.
        auto counted = std::find_if(hidden_counts.begin(), hidden_counts.end(),
                                    [&](const auto& c) { return c.first == source; });
        if (counted == hidden_counts.end())
            hidden_counts.emplace_back(std::string(source), 1);
        else
            ++counted->second;
    }
    for (const auto& [source, count] : hidden_counts)
        std::printf("  (%zu %s line%s not shown)\n", count, source.c_str(), count == 1 ? "" : "s");
    std::fflush(stdout);
}

// Every call into the module (or into a library whose detach the module
// may see) goes through here, so that its standard output lands in order.
void record_module_output() {
    // With no capture open this is empty, so a line the bench records between calls brings no
    // stdout entry with it.
    const std::string written = stdout_capture_take();
    if (!written.empty())
        trace_append(bench_log, "stdout: \"" + escape_console_text(written) + "\"");
}

// The rest of the output must be taken before the capture ends, since ending it drops what was not
// taken. Calls must not be nested: a second begin would save the capture file as if it were the
// real standard output.
void call_module(const std::function<void()>& call) {
    stdout_capture_begin();
    call();
    if (recording) record_module_output();
    stdout_capture_end();
}

// The state that lasts from one command to the next. A command method returns true to go on, or
// false after putting the reason in failure, which run_scenario prints.
struct runner {
    const scenario_setting& setting;
    std::string failure;  // set by a command that failed
    // The text after the gauge's size in its panel.cfg line, which the
    // panel system hands the gauge in the copy of its header; none: the
    // module's own header is handed, as for a line without one.
    bool has_parameter = false;
    // The header copy points into this string, so it has to live as long as the gauge may read its
    // parameters. A new parameter command may move the text; the next callback sets the pointer
    // again.
    std::string parameter;
    // A member rather than a local, so the gauge sees the same header address at each callback and
    // the address stays valid between them. Its contents are copied afresh from the module's
    // header every time.
    GAUGEHDR instance_header{};

    // Returns false so that a command can end with "return fail(...)".
    bool fail(std::string message) {
        failure = std::move(message);
        return false;
    }

    // With the scenario in C:\s, "../m/a.gau" becomes "..\m\a.gau", then "C:\s\..\m\a.gau", and at
    // last "C:\m\a.gau". Definitions are expanded first, because a %NAME% may itself supply the
    // drive that makes the path absolute.
    std::string resolve_path(std::string_view argument) const {
        std::string path = expand_definitions(argument, setting.definitions);
        for (char& c : path)
            if (c == '/') c = '\\';
        // Slashes are already turned round here, so a path written with a leading "/" counts as
        // absolute too.
        const bool absolute = (path.size() > 1 && path[1] == ':') || (!path.empty() && path[0] == '\\');
        if (!absolute && !setting.scenario_folder.empty()) path = setting.scenario_folder + "\\" + path;
        // Library loading searches for relative paths; the scenario means this one.
        char full[MAX_PATH];
        const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
        // Zero means failure, and a length of at least the buffer size means the result did not
        // fit. In both cases the joined path is used as it is.
        if (length > 0 && length < sizeof full) path = full;
        return path;
    }

    bool need_module() {
        if (module_is_loaded()) return true;
        return fail("no module is loaded");
    }

    // Accepts a value only if it survives the trip through an integer: 3 passes, while 2.5 is cut
    // to 2, differs and fails. On failure out is left alone, so callers can preset a default.
    bool parse_number(std::string_view text, std::int64_t& out) {
        const auto value = parse_value(text);
        if (!value || *value != static_cast<double>(static_cast<std::int64_t>(*value)))
            return fail("not a whole number: " + std::string(text));
        out = static_cast<std::int64_t>(*value);
        return true;
    }

    // Drives the first gauge of the module only. An empty extra text means 0, and a negative
    // number wraps into the unsigned argument: -1 arrives as 0xFFFFFFFF.
    bool callback(std::int32_t service_id, std::string_view extra_text) {
        if (!need_module()) return false;
        std::int64_t extra = 0;
        if (!extra_text.empty() && !parse_number(extra_text, extra)) return false;
        GAUGEHDR* gauge = module_gauge();
        if (!gauge || !gauge->gauge_callback) return fail("the module's gauge has no callback");
        if (has_parameter) {
            std::memcpy(&instance_header, gauge, sizeof instance_header);
            // Has to follow the copy, which would otherwise overwrite it with the module's own
            // pointer.
            instance_header.parameters = parameter.c_str();
            gauge = &instance_header;
        }
        call_module([&] { call_gauge_callback(gauge, service_id, static_cast<std::uint32_t>(extra)); });
        return true;
    }

    // Calls one routine straight from the module's own header. The parameter text plays no part
    // here, as these routines are not handed a header.
    bool header_routine(std::string_view argument) {
        if (!need_module()) return false;
        GAUGEHDR* gauge = module_gauge();
        if (!gauge) return fail("the module's gauge table is empty");
        const auto [routine, value_text] = split_first_word(argument);
        std::int64_t value = 0;
        const bool takes_value = routine == "install" || routine == "generate";
        if (takes_value && !parse_number(value_text, value)) return false;
        if (!takes_value && !value_text.empty())
            return fail("header " + std::string(routine) + " takes no argument");
        // Stays empty both for an unknown name and for a routine the module left null; the checks
        // after the chain tell the two apart.
        std::function<void()> call;
        const auto plain = [&call](header_routine_fn routine_fn) {
            if (routine_fn) call = [routine_fn] { call_header_routine(routine_fn); };
        };
        if (routine == "query") plain(gauge->query_routine);
        else if (routine == "initialize") plain(gauge->initialize_routine);
        else if (routine == "update") plain(gauge->update_routine);
        else if (routine == "draw") plain(gauge->draw_routine);
        else if (routine == "kill") plain(gauge->kill_routine);
        else if (routine == "install" && gauge->install_routine)
            call = [&] { call_header_routine(gauge->install_routine, static_cast<std::uintptr_t>(value)); };
        else if (routine == "generate" && gauge->generate_routine)
            call = [&] { call_header_routine(gauge->generate_routine, static_cast<std::uint32_t>(value)); };
        const std::set<std::string_view> known{"query", "install", "initialize", "update",
                                               "generate", "draw", "kill"};
        if (!known.contains(routine)) return fail("no such header routine: " + std::string(routine));
        // A null routine is no failure but a trace line, so a scenario can expect it.
        if (!call) {
            bench_record(("bench: the " + std::string(routine) + " routine is null").c_str());
            return true;
        }
        call_module(call);
        return true;
    }

    // Serves load and try_load, which differ only in what a failed load means: the end of the run,
    // or a trace line that the scenario can check.
    bool load(std::string_view argument, bool failure_is_trace) {
        const std::string path = resolve_path(argument);
        std::string error;
        call_module([&] { error = module_load(path); });
        if (!error.empty()) {
            if (!failure_is_trace) return fail(error);
            bench_record(("bench: " + error).c_str());
            return true;
        }
        // Recorded before module_init runs, so whatever the module does there appears after the
        // "loaded" line.
        bench_record(("bench: loaded " + module_file_name()).c_str());
        LINKAGE& linkage = module_linkage();
        if (linkage.module_init) call_module([&] { call_module_routine(linkage.module_init); });
        return true;
    }

    bool unload() {
        if (!need_module()) return false;
        LINKAGE& linkage = module_linkage();
        if (linkage.module_deinit) call_module([&] { call_module_routine(linkage.module_deinit); });
        // Copied while the module is still loaded, because module_file_name returns a reference to
        // text that the host keeps, and the line below the unload still needs it.
        const std::string name = module_file_name();
        call_module(module_unload);
        bench_record(("bench: unloaded " + name).c_str());
        return true;
    }

    bool force_unload(std::string_view name_text) {
        const std::string name(name_text);
        int references = 0;
        call_module([&] {
            // Drops one reference per pass until the name is no longer found. Two references give
            // two passes and "2 references dropped"; a library that is not loaded gives 0 and
            // still passes. The limit of 1000 ends the loop for a library that cannot be unloaded,
            // such as a pinned one.
            for (HMODULE h; references < 1000 && (h = GetModuleHandleA(name.c_str())); ++references)
                FreeLibrary(h);
        });
        bench_record(("bench: " + name + " forced out, " + std::to_string(references) +
                      (references == 1 ? " reference" : " references") + " dropped")
                         .c_str());
        return true;
    }

    // Another holder of a library: one reference of the bench's own, taken
    // as any add-on of the process might and never given back but by
    // force_unload.
    bool hold(std::string_view name_text) {
        const std::string name(name_text);
        HMODULE library = nullptr;
        DWORD error = 0;
        call_module([&] {
            library = LoadLibraryA(name.c_str());
            // Read at once, inside the call, because closing the capture makes system calls that
            // could replace the error code.
            error = GetLastError();
        });
        bench_record(("bench: " + (library ? name + " held" : "cannot hold " + name + " (error " +
                                                           std::to_string(error) + ")"))
                         .c_str());
        return true;
    }

    bool set_variable(std::string_view argument) {
        const auto [name, value_text] = split_last_word(argument);
        const auto value = parse_value(value_text);
        if (name.empty() || !value) return fail("set NAME VALUE");
        variable_set_by_name(name, *value);
        return true;
    }

    // Compares exactly, with no tolerance. NaN differs even from itself, so two NaNs are matched
    // by a test of their own.
    bool expect_variable(std::string_view argument) {
        const auto [name, value_text] = split_last_word(argument);
        const auto expected = parse_value(value_text);
        if (name.empty() || !expected) return fail("expect_var NAME VALUE");
        const double actual = variable_value_by_name(name);
        const bool same = actual == *expected || (actual != actual && *expected != *expected);
        if (same) return true;
        return fail("expected " + std::string(name) + " = " + format_value(*expected).text +
                    "\n  found: " + format_value(actual).text);
    }

    // Turns the answer of the log's expectation functions into a command result: an empty message
    // means the expectation held.
    bool check(std::string message) {
        if (message.empty()) return true;
        return fail(std::move(message));
    }

    // The first word is the count, the second the source, and the rest, blanks included, the
    // prefix. A count of 0 is allowed and a negative one is refused.
    bool expect_count(std::string_view argument) {
        const auto [count_text, rest] = split_first_word(argument);
        const auto [source, prefix] = split_first_word(rest);
        std::int64_t count = 0;
        if (source.empty() || !parse_number(count_text, count) || count < 0)
            return fail("expect_count COUNT SOURCE [PREFIX]");
        return check(expect_line_count(bench_log, source, prefix, static_cast<std::size_t>(count)));
    }

    // Takes effect with the lines that this command's own print step shows; lines printed earlier
    // stay as they were.
    bool print_setting(std::string_view argument) {
        const auto [source, mode] = split_first_word(argument);
        if (mode == "off") hidden_sources.emplace(source);
        else if (mode == "on") hidden_sources.erase(std::string(source));
        else return fail("print SOURCE on|off");
        return true;
    }

    bool set_dll_folder(std::string_view argument) {
        const std::string folder = argument.empty() ? std::string() : resolve_path(argument);
        // Null brings back the default search order. An empty string would mean something else,
        // namely taking the current folder out of the search, so the empty case is passed as null.
        SetDllDirectoryA(argument.empty() ? nullptr : folder.c_str());
        return true;
    }

    // Read by a stand-in library when the module calls it
    // (SIMCONNECT_OPEN_RESULT), so one scenario can vary it.
    bool set_environment(std::string_view argument) {
        const auto [name, value] = split_first_word(argument);
        if (name.empty()) return fail("env NAME [VALUE]");
        const std::string variable(name), setting(value);
        // Without a value the variable is removed, not set to an empty text.
        SetEnvironmentVariableA(variable.c_str(), value.empty() ? nullptr : setting.c_str());
        return true;
    }

    // `parameter |TEXT|`: the text between the bars, blanks and tabs kept;
    // without bars the rest of the line; nothing: none.
    bool set_parameter(std::string_view argument) {
        // The size test keeps a single "|" from serving as both bars; it falls through to the
        // error below. "| a |" gives " a ", and "||" gives an empty text, which counts as no
        // parameter.
        if (argument.size() >= 2 && argument.front() == '|' && argument.back() == '|')
            argument = argument.substr(1, argument.size() - 2);
        else if (!argument.empty() && argument.front() == '|')
            return fail("parameter |TEXT|: the closing bar is missing");
        has_parameter = !argument.empty();
        parameter = std::string(argument);
        return true;
    }

    // The simulator's side of the stand-in SimConnect, where the module
    // has loaded it.
    bool sim_connect_side(const char* export_name, const std::function<void(FARPROC)>& call) {
        // Only looks for a library that is already loaded and takes no reference to it, so the
        // module's own loading and unloading is not disturbed. If the library or the export is
        // absent, a trace line says so and the scenario goes on.
        const HMODULE library = GetModuleHandleA("SimConnect.dll");
        const FARPROC function = library ? GetProcAddress(library, export_name) : nullptr;
        if (!function) {
            bench_record("bench: no stand-in SimConnect is loaded");
            return true;
        }
        call_module([&] { call(function); });
        return true;
    }

    bool sim_event(std::string_view argument) {
        const auto [name_text, data_text] = split_first_word(argument);
        std::int64_t data = 0;
        if (name_text.empty() || !parse_number(data_text, data)) return fail("sim_event NAME DATA");
        const std::string name(name_text);
        return sim_connect_side("SimConnectStandIn_SystemEvent", [&](FARPROC function) {
            // The compiler cannot check this cast: calling convention and argument types must
            // agree with the export, or the stack is damaged.
            reinterpret_cast<void(__cdecl*)(const char*, std::uint32_t)>(function)(
                name.c_str(), static_cast<std::uint32_t>(data));
        });
    }

    bool sim_quit(std::string_view) {
        return sim_connect_side("SimConnectStandIn_Quit", [](FARPROC function) {
            reinterpret_cast<void(__cdecl*)()>(function)();
        });
    }

    bool load_module(std::string_view argument) { return load(argument, false); }
    bool try_load_module(std::string_view argument) { return load(argument, true); }
    bool unload_module(std::string_view) { return unload(); }
    bool initialize(std::string_view argument) { return callback(PANEL_SERVICE_PRE_INITIALIZE, argument); }
    bool kill(std::string_view argument) { return callback(PANEL_SERVICE_PRE_KILL, argument); }

    // Without an argument it runs once. A count of 0 or less makes no call and passes, even with
    // no module loaded. The first failing callback ends the loop.
    bool update(std::string_view argument) {
        std::int64_t times = 1;
        if (!argument.empty() && !parse_number(argument, times)) return false;
        for (std::int64_t i = 0; i < times; ++i)
            if (!callback(PANEL_SERVICE_PRE_UPDATE, {})) return false;
        return true;
    }

    bool service(std::string_view argument) {
        const auto [id_text, extra_text] = split_first_word(argument);
        std::int64_t id = 0;
        if (!parse_number(id_text, id)) return false;
        return callback(static_cast<std::int32_t>(id), extra_text);
    }

    bool run_xml(std::string_view argument) {
        const std::string code(argument);
        // Called outside call_module, so nothing printed during it is captured.
        if (!evaluate_calculator_code(code.c_str(), nullptr, nullptr))
            return fail("calculator code the bench does not know: " + code);
        return true;
    }

    // Printed directly and not logged, so expectations do not see it and hiding a source does not
    // affect it.
    bool show(std::string_view argument) {
        std::printf("  %s = %s\n", std::string(argument).c_str(), format_value(variable_value_by_name(argument)).text);
        return true;
    }

    // Time for the sound player's own thread: what it plays is judged from
    // the sound, never from this time.
    bool wait(std::string_view argument) {
        std::int64_t ms = 0;
        // A negative time is refused because it would turn into a very long one in the unsigned
        // argument of Sleep.
        if (!parse_number(argument, ms) || ms < 0) return fail("wait MILLISECONDS");
        Sleep(static_cast<DWORD>(ms));
        return true;
    }

    // Time for sound to be heard: where a capture of the device is named
    // (Wine's ALSA file, or the loopback heard_run records on Windows), so
    // many milliseconds of its frames, at whatever pace the mixer runs;
    // where none is, a wait.
    bool heard(std::string_view argument) {
        std::int64_t ms = 0;
        if (!parse_number(argument, ms) || ms < 0) return fail("heard MILLISECONDS");
        if (!capture_named()) {
            Sleep(static_cast<DWORD>(ms));
            return true;
        }
        const std::string failure = wait_heard(static_cast<unsigned>(ms));
        // The local failure hides the member of that name; fail still sets the member, which is
        // the one run_scenario reports.
        return failure.empty() || fail("heard " + std::to_string(ms) + ": " + failure);
    }

    bool note(std::string_view argument) {
        std::printf("-- %s\n", std::string(argument).c_str());
        return true;
    }

    // How many frames the capture holds, for the judge of what was heard to
    // find the switch that follows: "mark on" before one where sound goes on.
    bool mark(std::string_view argument) {
        if (!capture_named()) return fail("mark: no capture is named");
        std::printf("capture: %llu frames%s\n", capture_frames(), argument == "on" ? ", sound goes on" : "");
        return true;
    }

    bool expect(std::string_view argument) { return check(expect_line(bench_log, argument)); }
    bool expect_next(std::string_view argument) { return check(expect_next_line(bench_log, argument)); }
    bool expect_none(std::string_view argument) { return check(expect_no_line(bench_log, argument)); }

    bool forget(std::string_view argument) {
        trace_forget(bench_log, argument);
        return true;
    }

    bool run(const scenario_line& line);
};

// The scenario language's commands (docs/test-bench.md).
struct command {
    std::string_view name;
    // All commands share this signature so that one table can hold them. Those that need no
    // argument, such as unload, ignore any text given.
    bool (runner::*run)(std::string_view argument);
};

// Searched from the top with an exact, case-sensitive comparison, so a name listed twice would
// reach only its first entry. A new command needs a runner method and a line here.
constexpr command commands[] = {
    {"load", &runner::load_module},
    {"try_load", &runner::try_load_module},
    {"unload", &runner::unload_module},
    {"dll_dir", &runner::set_dll_folder},
    {"parameter", &runner::set_parameter},
    {"sim_event", &runner::sim_event},
    {"sim_quit", &runner::sim_quit},
    {"env", &runner::set_environment},
    {"force_unload", &runner::force_unload},
    {"hold", &runner::hold},
    {"initialize", &runner::initialize},
    {"kill", &runner::kill},
    {"update", &runner::update},
    {"service", &runner::service},
    {"header", &runner::header_routine},
    {"set", &runner::set_variable},
    {"xml", &runner::run_xml},
    {"show", &runner::show},
    {"wait", &runner::wait},
    {"heard", &runner::heard},
    {"note", &runner::note},
    {"mark", &runner::mark},
    {"expect_var", &runner::expect_variable},
    {"expect", &runner::expect},
    {"expect_next", &runner::expect_next},
    {"expect_none", &runner::expect_none},
    {"expect_count", &runner::expect_count},
    {"forget", &runner::forget},
    {"print", &runner::print_setting},
};

bool runner::run(const scenario_line& line) {
    for (const command& c : commands)
        if (c.name == line.command) return (this->*c.run)(line.argument);
    return fail("unknown command: " + line.command);
}

}  // namespace

void bench_record(const char* line) {
    if (!recording) return;
    // What the module wrote before this call comes first.
    record_module_output();
    trace_append(bench_log, line);
}

// The order matters: pending output is taken before the capture is closed, and the capture is
// closed before printing, so the lines reach the real standard output. This lets the crash and
// guard reports call it in the middle of a module call. A second call finds nothing left to do.
void bench_close_trace() {
    if (recording) record_module_output();
    stdout_capture_end();
    print_new_lines();
    recording = false;
}

int run_scenario(const std::string& text, const scenario_setting& setting,
                 const std::string& scenario_name) {
    // Set before the first command, so that no call made while a module loads goes unrecorded.
    set_trace_sink(bench_record);
    set_pointer_namer(name_module_pointer);
    runner state{setting, {}};
    for (const scenario_line& line : parse_scenario(text)) {
        if (line.command != "note")
            std::printf("> %s%s%s\n", line.command.c_str(), line.argument.empty() ? "" : " ",
                        line.argument.c_str());
        // Sends the echoed command out before it runs, so it is visible even if the command ends
        // the process.
        std::fflush(stdout);
        const bool ok = state.run(line);
        // Comes before the result is looked at, so the trace of a failing command stands above its
        // FAILED line.
        print_new_lines();
        if (!ok) {
            std::printf("FAILED at %s:%d: %s\n", scenario_name.c_str(), line.number,
                        state.failure.c_str());
            std::fflush(stdout);
            return 1;
        }
    }
    std::printf("scenario passed\n");
    std::fflush(stdout);
    return 0;
}

#include "texture_floor.h"

#include "closing_window.h"
#include "console_window.h"
#include "environment_lookup.h"
#include "failure_report.h"
#include "process_calls.h"
#include "code_addresses.h"
#include "tool_failure.h"
#include "parse_int32.h"
#include "wide_text.h"

#include <exception>
#include <new>
#include <string>

std::int32_t MIN;
ini_document CFG;
std::int32_t WERT;

namespace {

std::string environment_value(std::string_view name) {
    return std::string(find_environment_value(platform_environment_block(), name));
}

void print_file_line(std::string_view shown) {
    std::string line(console_prefix);
    line += shown;
    line += "\r\n";
    if (!platform_write_output(line)) {
        raise_failure(failure_kind::console_write, "Unable to write to standard output");
    }
}

// The file in hand, for the closing line of a failure.
struct file_progress {
    std::string name = std::string(file_name_of(config_path_tail));
    bool writing = false;
};

entry_reading read_entry(const ini_document& document) {
    const ini_section* section = ini_find_section(document, graphics_section);
    const ini_entry* entry = section ? ini_find_entry(document, *section, texture_entry) : nullptr;
    if (!entry) return entry_reading::missing;
    const std::string text = ini_read_text(document, graphics_section, texture_entry, {});
    if (text.empty()) return entry_reading::empty;
    return parse_int32(text) ? entry_reading::number : entry_reading::no_number;
}

void print_line(const std::string& line) { platform_write_output(line); }

void raise_file(std::string path, bool window, file_progress& progress) {
    progress.writing = false;
    bool present = true;
    if (window) {
        progress.name = file_name_of(path);
        present = platform_file_ops().probe(path) != path_kind::absent;
    }
    CFG = ini_open(std::move(path));
    WERT = ini_read_int(CFG, graphics_section, texture_entry, 0);
    file_result result;
    if (window) {
        result.floor = MIN;
        result.reading = read_entry(CFG);
        if (!present) result.reading = entry_reading::no_file;
    }
    if (WERT < MIN) {
        progress.writing = true;
        ini_write_int(CFG, graphics_section, texture_entry, MIN);
        progress.writing = false;
        result.raised = true;
    }
    result.value = WERT;
    if (!window) return;
    try {
        print_line(result_line(result, progress.name));
    } catch (const std::bad_alloc&) {
        // The run itself is done; a failure now would misstate the file.
    }
}

void raise_to_floor(std::int32_t floor, std::span<const char16_t* const> arguments, bool window,
                    file_progress& progress) {
    MIN = floor;
    if (arguments.empty()) {
        print_file_line(environment_value(environment_name) + std::string(config_path_tail));
        std::string path = environment_value(environment_name);
        path += config_path_tail;
        raise_file(std::move(path), window, progress);
        return;
    }
    // The path as given: Explorer passes full paths, a command prompt's
    // relative ones start at its current folder.
    for (const char16_t* argument : arguments) {
        std::string path = text_from_utf16(argument);
        print_file_line(path);
        raise_file(std::move(path), window, progress);
    }
}

// Failures of the language run time carry no addresses of their own; they
// are reported from where they were caught.
void report_here(failure_kind kind, std::string message) {
    tool_failure failure{kind, std::move(message)};
    failure.address_count =
        capture_code_addresses(failure.addresses.data(), failure.addresses.size());
    write_failure_report(failure, platform_write_output);
}

failure_effect effect_of(const file_progress& progress) {
    return progress.writing ? failure_effect::unknown : failure_effect::untouched;
}

int run_texture_floor_to_end(std::int32_t floor, std::span<const char16_t* const> arguments, bool window,
                             failure_effect& effect, file_progress& progress) {
    try {
        raise_to_floor(floor, arguments, window, progress);
        return exit_completed;
    } catch (const tool_failure& failure) {
        effect = effect_of_failure(failure, progress.writing);
        write_failure_report(failure, platform_write_output);
    } catch (const std::bad_alloc&) {
        effect = effect_of(progress);
        report_here(failure_kind::out_of_memory, "Out of memory");
    } catch (const std::exception& error) {
        effect = effect_of(progress);
        try {
            report_here(failure_kind::runtime, error.what());
        } catch (const std::bad_alloc&) {
            report_here(failure_kind::out_of_memory, "Out of memory");
        }
    }
    return exit_failed;
}

}  // namespace

int run_texture_floor(std::int32_t floor, std::span<const char16_t* const> arguments) {
    const bool window = console_window_of_own();
    failure_effect effect = failure_effect::untouched;
    file_progress progress;
    const int status = run_texture_floor_to_end(floor, arguments, window, effect, progress);
    if (!window) return status;
    if (status == exit_failed) write_failure_line(effect, progress.name, platform_write_output);
    if (platform_input_is_console()) hold_window(platform_write_output);
    return status;
}

#include "texture_floor.h"

#include "environment_lookup.h"
#include "failure_report.h"
#include "process_calls.h"
#include "code_addresses.h"
#include "tool_failure.h"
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

// The turn is given back on every way out.
class turn_on_file {
public:
    turn_on_file(file_ops& files, const std::string& path) : files_(files), turn_(files.take_turn(path)) {}
    turn_on_file(const turn_on_file&) = delete;
    turn_on_file& operator=(const turn_on_file&) = delete;
    ~turn_on_file() { files_.end_turn(turn_); }

private:
    file_ops& files_;
    file_id turn_;
};

}  // namespace

void raise_file(const std::string& path, file_ops& files) {
    const turn_on_file turn(files, path);
    CFG = ini_open(path, files);
    const bool found = ini_file_found(CFG);
    for (int decided = 1;; ++decided) {
        WERT = ini_read_int(CFG, graphics_section, texture_entry, 0);
        if (WERT >= MIN) return;
        try {
            ini_write_int(CFG, graphics_section, texture_entry, MIN);
            return;
        } catch (const tool_failure& failure) {
            if (!failure.changed_meanwhile || decided == decisions_per_file) throw;
            // Read again; but a file that was there and is gone now is not
            // made anew: it may be on its way back to its name.
            CFG = ini_open(path, files);
            if (found && !ini_file_found(CFG)) throw;
        }
    }
}

namespace {

void raise_to_floor(std::int32_t floor, std::span<const char16_t* const> arguments) {
    MIN = floor;
    if (arguments.empty()) {
        print_file_line(environment_value(environment_name) + std::string(config_path_tail));
        std::string path = environment_value(environment_name);
        path += config_path_tail;
        raise_file(path);
        return;
    }
    // The path as given: Explorer passes full paths, a command prompt's
    // relative ones start at its current folder.
    for (const char16_t* argument : arguments) {
        std::string path = text_from_utf16(argument);
        print_file_line(path);
        raise_file(path);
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

}  // namespace

int run_texture_floor(std::int32_t floor, std::span<const char16_t* const> arguments) {
    try {
        raise_to_floor(floor, arguments);
        return exit_completed;
    } catch (const tool_failure& failure) {
        write_failure_report(failure, platform_write_output);
    } catch (const std::bad_alloc&) {
        report_here(failure_kind::out_of_memory, "Out of memory");
    } catch (const std::exception& error) {
        try {
            report_here(failure_kind::runtime, error.what());
        } catch (const std::bad_alloc&) {
            report_here(failure_kind::out_of_memory, "Out of memory");
        }
    }
    return exit_failed;
}

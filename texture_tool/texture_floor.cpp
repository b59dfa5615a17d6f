#include "texture_floor.h"

#include "closing_window.h"
#include "console_window.h"
#include "environment_lookup.h"
#include "failure_report.h"
#include "leftovers.h"
#include "process_calls.h"
#include "code_addresses.h"
#include "tool_failure.h"
#include "parse_int32.h"
#include "wide_text.h"

#include <algorithm>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

std::int32_t MIN;
ini_document CFG;
std::int32_t WERT;

namespace {

// The block lives only until the return statement ends, so what was found in it becomes a string
// of its own here.
std::string environment_value(std::string_view name) {
    return std::string(find_environment_value(platform_environment_block(), name));
}

void print_file_line(std::string_view shown) {
    std::string line(console_prefix);
    line += shown;
    line += "\r\n";
    // A refused line ends the run before the file it names is opened, since callers print first.
    if (!platform_write_output(line)) {
        raise_failure(failure_kind::console_write, "Unable to write to standard output");
    }
}

// The turn is given back on every way out.
class turn_on_file {
public:
    turn_on_file(file_ops& files, const std::string& path)
        : files_(files), path_(path), turn_(files.take_turn(path)) {}
    turn_on_file(const turn_on_file&) = delete;
    turn_on_file& operator=(const turn_on_file&) = delete;
    ~turn_on_file() { files_.end_turn(turn_); }

    bool held() const { return turn_ != no_file; }
    // Waits for the turn once more, after a wait that ran out.
    void wait_again() {
        if (!held()) turn_ = files_.take_turn(path_);
    }

private:
    file_ops& files_;
    const std::string& path_;
    file_id turn_;
};

void tell(const std::string& line) {
    // A line that does not get through changes nothing of the run.
    platform_write_notice(line);
}

std::string listed(const std::vector<leftover>& found) {
    std::string list;
    for (const leftover& item : found) {
        if (!holds_own_text(item)) continue;
        list += list.empty() ? "" : ", ";
        list += leftover_summary(item);
    }
    return list;
}

// With the file missing, puts back the whole text that an earlier run cut
// off left of it; true when there is a file at the path again. Where the
// leftovers hold texts and none of them is surely the whole one, nothing
// is made in their stead: a bare file would hide them.
bool restore_from_leftovers(file_ops& files, const std::string& path) {
    const std::vector<leftover> found = find_leftovers(files, path, std::nullopt);
    if (std::none_of(found.begin(), found.end(), holds_own_text)) return false;
    const std::optional<std::size_t> chosen = text_to_restore(found);
    const std::string start = "Unable to create file \"" + path + "\": it is missing";
    if (!chosen) {
        raise_failure(failure_kind::file_create, start + ", and earlier runs left " + listed(found),
                      failure_detail::none, failure_cause::leftovers);
    }
    const leftover& restored = found[*chosen];
    if (!files.move(restored.path, path)) {
        const failure_cause cause = files.last_refusal();
        if (files.probe(path) == path_kind::file) return true;  // another program made it meanwhile
        raise_failure(failure_kind::file_create, start + ", and " + leftover_summary(restored) + " cannot be put back",
                      failure_detail::none, cause);
    }
    tell(leftover_line(restored, leftover_fate::restored, file_name_of(path)));
    return true;
}

// After a completed run: what earlier runs left beside the file is told,
// and what cannot be the only copy of anything (an empty file, a copy of
// the file as it is now) is removed.
void tidy_leftovers(file_ops& files, const std::string& path, bool written) {
    // A document that was written holds its former text with the changed
    // lines beside it: the file's bytes are what it renders.
    const std::string current = written ? ini_render(CFG) : CFG.text;
    for (const leftover& item : find_leftovers(files, path, std::string_view(current))) {
        const bool removed = !holds_own_text(item) && files.remove(item.path);
        tell(leftover_line(item, removed ? leftover_fate::removed : leftover_fate::kept, file_name_of(path)));
    }
}

// Tells apart what the number alone cannot: raise_file reads with 0 as fallback, which looks like
// a written 0.
entry_reading read_entry(const ini_document& document) {
    if (!ini_file_found(document)) return entry_reading::no_file;
    const ini_section* section = ini_find_section(document, graphics_section);
    const ini_entry* entry = section ? ini_find_entry(document, *section, texture_entry) : nullptr;
    if (!entry) return entry_reading::missing;
    const std::string text = ini_read_text(document, graphics_section, texture_entry, {});
    if (text.empty()) return entry_reading::empty;
    // Tests whether a number was parsed, not its value, so "0" counts as a number.
    return parse_int32(text) ? entry_reading::number : entry_reading::no_number;
}

}  // namespace

void raise_file(const std::string& path, file_ops& files, file_progress* progress) {
    turn_on_file turn(files, path);
    CFG = ini_open(path, files);
    if (!ini_file_found(CFG) && !turn.held()) {
        // Another run may be between the two steps of its replacement.
        turn.wait_again();
        CFG = ini_open(path, files);
    }
    if (!ini_file_found(CFG)) {
        if (progress) progress->result.reading = entry_reading::no_file;
        if (restore_from_leftovers(files, path)) CFG = ini_open(path, files);
    }
    const bool found = ini_file_found(CFG);
    bool written = false;
    for (int decided = 1;; ++decided) {
        WERT = ini_read_int(CFG, graphics_section, texture_entry, 0);
        if (progress) progress->result = {read_entry(CFG), WERT, MIN, false};
        if (WERT >= MIN) break;
        try {
            if (progress) progress->writing = true;
            ini_write_int(CFG, graphics_section, texture_entry, MIN);
            written = true;
            if (progress) progress->writing = false, progress->result.raised = true;
            break;
        } catch (const tool_failure& failure) {
            if (failure.detail != failure_detail::changed_meanwhile || decided == decisions_per_file) throw;
            if (progress) progress->writing = false;
            // Read again; but a file that was there and is gone now is not
            // made anew: it may be on its way back to its name.
            CFG = ini_open(path, files);
            if (found && !ini_file_found(CFG)) throw;
        }
    }
    tidy_leftovers(files, path, written);
}

namespace {

// Raises one file; in a window of the program's own, then says what
// happened to it.
void raise_and_tell(const std::string& path, bool window, file_progress& progress) {
    progress.writing = false;
    // Without a window the progress is not shown, so raise_file gets none.
    if (!window) {
        raise_file(path);
        return;
    }
    // Set before the raise, so that a failure line names this file.
    progress.name = file_name_of(path);
    raise_file(path, platform_file_ops(), &progress);
    try {
        // The result is ignored: a lost line does not undo the finished file.
        platform_write_output(result_line(progress.result, progress.name));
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
        raise_and_tell(path, window, progress);
        return;
    }
    // The path as given: Explorer passes full paths, a command prompt's
    // relative ones start at its current folder.
    for (const char16_t* argument : arguments) {
        std::string path = text_from_utf16(argument);
        print_file_line(path);
        raise_and_tell(path, window, progress);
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

// What a failed run left, for the lines a window of the program's own shows.
struct run_failure {
    failure_effect effect = failure_effect::untouched;
    failure_advice advice = failure_advice::other;
};

int run_texture_floor_to_end(std::int32_t floor, std::span<const char16_t* const> arguments, bool window,
                             run_failure& failed, file_progress& progress) {
    failure_effect& effect = failed.effect;
    try {
        raise_to_floor(floor, arguments, window, progress);
        return exit_completed;
    } catch (const tool_failure& failure) {
        effect = effect_of_failure(failure.kind, failure.detail, progress.writing);
        failed.advice = advice_for(failure.kind, failure.cause);
        write_failure_report(failure, platform_write_output);
    } catch (const std::bad_alloc&) {
        effect = effect_of_failure(failure_kind::out_of_memory, failure_detail::none, progress.writing);
        report_here(failure_kind::out_of_memory, "Out of memory");
    } catch (const std::exception& error) {
        effect = effect_of_failure(failure_kind::runtime, failure_detail::none, progress.writing);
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
    run_failure failed;
    file_progress progress;
    const int status = run_texture_floor_to_end(floor, arguments, window, failed, progress);
    if (!window) return status;
    if (status == exit_failed) {
        const bool file_was_there = progress.result.reading != entry_reading::no_file;
        write_failure_line(failed.effect, file_was_there, progress.name, platform_write_output);
        write_advice_line(failed.advice, progress.name, platform_write_output);
    }
    if (platform_input_is_console()) hold_window(platform_write_output);
    return status;
}

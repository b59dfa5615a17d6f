#include "closing_window.h"

#include "console_window.h"
#include "fixed_texts.h"

#include <algorithm>
#include <charconv>

namespace {

// A line put together without allocating, written in one piece so that a
// console shows it as one.
class line_parts {
public:
    explicit line_parts(bool (*write)(std::string_view text)) : write_(write) {}
    line_parts(const line_parts&) = delete;
    line_parts& operator=(const line_parts&) = delete;
    ~line_parts() { write_(std::string_view(text_, size_)); }
    void operator()(std::string_view part) {
        const std::size_t room = sizeof text_ - size_;
        if (part.size() > room) {  // a name longer than any line: the part so far goes first
            write_(std::string_view(text_, size_));
            size_ = 0;
            if (part.size() > sizeof text_) {
                write_(part);
                return;
            }
        }
        std::copy(part.begin(), part.end(), text_ + size_);
        size_ += part.size();
    }

private:
    bool (*write_)(std::string_view text);
    char text_[1024];
    std::size_t size_ = 0;
};

std::string number(std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

}  // namespace

bool console_window_of_own() {
    // A command prompt that shares the console makes the count at least 2.
    return platform_console_processes() == 1 && platform_output_is_console();
}

std::string result_line(const file_result& result, std::string_view name) {
    const std::string entry(texture_entry);
    const std::string now = " and is now " + number(result.floor) + ".\r\n";
    if (!result.raised) return entry + " is " + number(result.value) + " already; nothing was changed.\r\n";
    switch (result.reading) {
        case entry_reading::no_file:
            return std::string(name) + " was missing and now sets " + entry + " to " + number(result.floor) +
                   ".\r\n";
        case entry_reading::missing: return entry + " was missing" + now;
        case entry_reading::empty: return entry + " was empty" + now;
        case entry_reading::no_number: return entry + " was no number" + now;
        case entry_reading::number: break;
    }
    // An entry of 1024 raised to a floor of 4096 reads "was 1024 and is now 4096."
    return entry + " was " + number(result.value) + now;
}

void write_failure_line(failure_effect effect, bool file_was_there, std::string_view name,
                        bool (*to)(std::string_view text)) {
    line_parts write(to);
    switch (effect) {
        case failure_effect::untouched:
            if (!file_was_there) {
                write("There was no ");
                write(name);
                write(", and none was made.\r\n");
                return;
            }
            write(name);
            write(" was left as it was.\r\n");
            return;
        case failure_effect::unknown:
            write("It is not known whether ");
            write(name);
            write(" was changed; run the program once more to see.\r\n");
            return;
        case failure_effect::moved_aside:
            write(name);
            write(" could not be replaced cleanly; the lines above say where its former text is.\r\n");
            return;
    }
}

failure_advice advice_for(failure_kind kind, failure_cause cause) {
    if (kind == failure_kind::utf16_text) return failure_advice::utf16_text;
    switch (cause) {
        case failure_cause::read_only: return failure_advice::read_only;
        case failure_cause::no_folder: return failure_advice::no_folder;
        case failure_cause::held: return failure_advice::held;
        case failure_cause::disk_full: return failure_advice::disk_full;
        case failure_cause::access_denied: return failure_advice::access_denied;
        case failure_cause::leftovers: return failure_advice::leftovers;
        case failure_cause::other: break;
    }
    return failure_advice::other;
}

void write_advice_line(failure_advice advice, std::string_view name, bool (*to)(std::string_view text)) {
    line_parts write(to);
    write("What to do: ");
    switch (advice) {
        case failure_advice::read_only:
            write(name);
            write(" is read-only. Right-click it in Explorer, choose Properties, clear Read-only, and run the "
                  "program again.\r\n");
            return;
        case failure_advice::no_folder:
            write("its folder is missing. Start FSX once and close it, so that it makes its folder and ");
            write(name);
            write(", then run the program again.\r\n");
            return;
        case failure_advice::utf16_text:
            write("open ");
            write(name);
            write(" in Notepad, choose File, Save As, set Encoding to ANSI, save it, and run the program "
                  "again.\r\n");
            return;
        case failure_advice::held:
            write("another program has ");
            write(name);
            write(" open. Close FSX and any program showing the file, then run the program again.\r\n");
            return;
        case failure_advice::disk_full:
            write("the disk is full. Free some space on it and run the program again.\r\n");
            return;
        case failure_advice::access_denied:
            write("Windows refused access to ");
            write(name);
            write(". Run the program as the user whose settings these are (not as administrator).\r\n");
            return;
        case failure_advice::leftovers:
            write(name);
            write(" is missing. Open the files named above in Notepad, rename the whole one holding your "
                  "settings to ");
            write(name);
            write(", and run the program again.\r\n");
            return;
        case failure_advice::other:
            write("close FSX and run the program again; if the report comes back, see \"When it fails\" in "
                  "the read-me.\r\n");
            return;
    }
}

void hold_window(bool (*write)(std::string_view text)) {
    // Must come before the notice, or a key typed during the run would close the window at once.
    platform_discard_console_input();
    write(closing_notice);
    wait_for_key(closing_wait_milliseconds);
}

void wait_for_key(std::uint32_t milliseconds) {
    const std::uint32_t start = platform_milliseconds();
    for (;;) {
        // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms. The
        // check below keeps the remaining time from going under zero.
        const std::uint32_t waited = platform_milliseconds() - start;
        if (waited >= milliseconds) return;
        if (platform_wait_console_input(milliseconds - waited) != console_input_wait::input) return;
        // Empties the queue before waiting again; a failed read ends the wait just as a key does.
        for (console_event event; (event = platform_take_console_event()) != console_event::none;) {
            if (event != console_event::other) return;
        }
    }
}

std::string_view file_name_of(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

/*
 * Finds the temporary files of earlier runs beside a file, judges each by its bytes, picks the one
 * that can take the missing file's place and words what is told of them. find_leftovers builds the
 * list in order of run and attempt, and text_to_restore relies on that order when it takes the
 * second text of a pair. holds_own_text draws the line shared by that choice and the caller's
 * removals. Moving and removing files is left to the caller.
 */
#include "leftovers.h"

#include "closing_window.h"
#include "file_replace.h"
#include "tool_failure.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace {

// from_chars alone would also take upper-case digits and stop without an error at a stray byte, so
// the digits are checked first. Eight of them at most fill 32 bits, so the value cannot overflow.
bool hex_number(std::string_view digits, std::uint32_t& value) {
    if (digits.empty() || digits.size() > 8) return false;
    if (!std::all_of(digits.begin(), digits.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); })) {
        return false;
    }
    return std::from_chars(digits.data(), digits.data() + digits.size(), value, 16).ec == std::errc{};
}

// bytes must not be empty, as back() is undefined there; find_leftovers tests for that first.
bool ends_whole(std::string_view bytes) { return bytes.back() == '\n' || bytes.back() == '\r'; }

std::string quoted(const leftover& found) {
    std::string text(1, '"');
    text += file_name_of(found.path);
    text += '"';
    return text;
}

std::string bytes_of(std::uint64_t size) { return std::to_string(size) + (size == 1 ? " byte" : " bytes"); }

}  // namespace

bool leftover_name(std::string_view rest, std::uint32_t& run, std::uint32_t& attempt) {
    if (!rest.starts_with('.') || !rest.ends_with(".tmp")) return false;
    // Five bytes go, the leading dot and ".tmp": ".1a.2.tmp" leaves "1a.2", run 26 and attempt 2.
    // For a bare ".tmp" the count wraps round to the largest size_t, substr stops at the end with
    // "tmp", and the missing dot refuses it.
    rest = rest.substr(1, rest.size() - 5);
    const std::size_t dot = rest.find('.');
    // A second dot lands in the attempt's part and fails there as no digit. run may already be set
    // when the attempt is refused.
    return dot != std::string_view::npos && hex_number(rest.substr(0, dot), run) &&
           hex_number(rest.substr(dot + 1), attempt);
}

std::vector<leftover> find_leftovers(file_ops& files, const std::string& path,
                                     const std::optional<std::string_view>& current) {
    std::vector<leftover> found;
    for (std::string& name : files.files_named_after(path)) {
        leftover item;
        if (!leftover_name(std::string_view(name).substr(path.size()), item.run, item.attempt)) continue;
        item.path = std::move(name);
        try {
            file_origin origin;
            const std::optional<std::string> bytes = read_whole_file(files, item.path, origin);
            if (!bytes) continue;  // gone meanwhile, or a folder
            item.size = bytes->size();
            if (bytes->empty()) {
                item.holds = leftover_text::empty;
            } else if (current && *bytes == *current) {
                item.holds = leftover_text::same_as_file;
            } else {
                item.holds = ends_whole(*bytes) ? leftover_text::whole : leftover_text::cut;
            }
        } catch (const tool_failure&) {
            // It stays in the list with size 0, and holds_own_text counts it as a text, so it is
            // not removed and still weighs in the choice.
            item.holds = leftover_text::unreadable;
        }
        found.push_back(std::move(item));
    }
    // By number, not by name: attempt "10" is 16 and comes after "2", though as text it would sort
    // first.
    std::sort(found.begin(), found.end(), [](const leftover& a, const leftover& b) {
        return a.run != b.run ? a.run < b.run : a.attempt < b.attempt;
    });
    return found;
}

bool holds_own_text(const leftover& found) {
    return found.holds != leftover_text::empty && found.holds != leftover_text::same_as_file;
}

std::optional<std::size_t> text_to_restore(const std::vector<leftover>& found) {
    std::map<std::uint32_t, std::vector<std::size_t>> texts_of_run;  // in the order of their attempts
    for (std::size_t at = 0; at < found.size(); ++at) {
        if (holds_own_text(found[at])) texts_of_run[found[at].run].push_back(at);
    }
    // A run cut off between its two renames left exactly two texts: the
    // new one, then the former one under the later name. A rename cuts
    // nothing, so the former one is whole whatever its last line.
    std::optional<std::uint32_t> cut_off_run;
    for (const auto& [run, texts] : texts_of_run) {
        if (texts.size() != 2) continue;
        if (cut_off_run) return std::nullopt;  // two such runs: no telling which came last
        cut_off_run = run;
    }
    // The pair's new text may be whole; only other runs' texts must be cut. With run 7 at indexes
    // 0 and 1 and a cut text of run 9 at 2, the result is 1; were run 9's text whole or
    // unreadable, there would be none.
    if (cut_off_run) {
        for (const auto& [run, texts] : texts_of_run) {
            for (std::size_t at : texts) {
                if (run != *cut_off_run && found[at].holds != leftover_text::cut) return std::nullopt;
            }
        }
        return texts_of_run[*cut_off_run][1];
    }
    // Without a pair there must be a single text in all: three of one run, or one each of two
    // runs, give none.
    if (texts_of_run.size() == 1) {
        const std::vector<std::size_t>& texts = texts_of_run.begin()->second;
        if (texts.size() == 1 && found[texts[0]].holds == leftover_text::whole) return texts[0];
    }
    return std::nullopt;
}

std::string leftover_summary(const leftover& found) {
    switch (found.holds) {
        case leftover_text::empty: return quoted(found) + " (empty)";
        case leftover_text::same_as_file: return quoted(found) + " (the same text as the file)";
        case leftover_text::whole: return quoted(found) + " (a whole text, " + bytes_of(found.size) + ")";
        case leftover_text::cut:
            return quoted(found) + " (a text that ends in the middle of a line, " + bytes_of(found.size) + ")";
        case leftover_text::unreadable: return quoted(found) + " (cannot be read)";
    }
    return quoted(found);
}

std::string leftover_line(const leftover& found, leftover_fate fate, std::string_view file_name) {
    const std::string name(file_name);
    switch (fate) {
        case leftover_fate::restored:
            return name + " was missing; " + quoted(found) + ", left by an earlier run, held its whole text (" +
                   bytes_of(found.size) + ") and is " + name + " again.\r\n";
        case leftover_fate::removed:
            return "Removed " + quoted(found) + ", left by an earlier run: " +
                   (found.holds == leftover_text::empty ? "it was empty" : "it held the same text as " + name) +
                   ".\r\n";
        case leftover_fate::kept: break;
    }
    std::string line = "Left by an earlier run and kept: " + quoted(found);
    switch (found.holds) {
        case leftover_text::whole: line += ", a whole text (" + bytes_of(found.size) + ") other than " + name + "'s"; break;
        case leftover_text::cut:
            line += ", a text that ends in the middle of a line (" + bytes_of(found.size) + ")";
            break;
        case leftover_text::unreadable: line += ", which cannot be read"; break;
        // Reached when the caller could not remove such a file; the line then only names it.
        case leftover_text::empty:
        case leftover_text::same_as_file: break;
    }
    return line + ".\r\n";
}

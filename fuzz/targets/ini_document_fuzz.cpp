// The INI document on arbitrary bytes: open from an in-memory file system,
// read, write one entry (sometimes with a fault planted in the file
// operations, or on a read-only file), save, reopen. The checks state the
// read-me's rules in their own words, without the component's parser or
// its text functions:
// - a read gives the value of the first entry of that name in the first
//   section of that name, letter case ignored, without enclosing quotes;
// - after a failed write the file is byte for byte as it was, the error is
//   the right one, no temporary file or open handle is left, and the
//   document still holds the change;
// - after a write the file holds every line of the input, in order and with
//   its own text, but for what the layout rule changes (blank lines,
//   indentation and the blanks around "=" of an entry go); the written
//   entry replaces the first of its name in the first section of its name,
//   or ends that section, or comes with its section at the end of the file;
//   nothing else is added;
// - the file has the written layout: CR LF after every line, no blanks at
//   either end of a line, one empty line before every section header but
//   the first, none anywhere else;
// - the entry reads back as written, letter case of the names aside, from
//   the document and from the file reopened; a second save is
//   byte-identical;
// - a file that begins with a UTF-16 byte-order mark is refused and stays.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "file_faults.h"
#include "ini_document.h"
#include "memory_files.h"
#include "parse_int32.h"
#include "printable.h"
#include "tally.h"
#include "tool_failure.h"

namespace {

enum { files_opened, writes, faults_reached, failed_writes, read_only_refusals, replaced_entries, utf16_refusals };
tally<7> counted{{"files_opened", "writes", "faults_reached", "failed_writes_checked",
                  "read_only_refusals", "replaced_entries", "utf16_refusals"}};

const std::string path = "C:\\Users\\pilot\\AppData\\Roaming\\Microsoft\\FSX\\fsx.CFG";
constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";

[[noreturn]] void fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "property broken: %s\n%s\n", what, detail.c_str());
    std::abort();
}

void check(bool ok, const char* what, const std::string& detail = {}) {
    if (!ok) fail(what, detail);
}

// The read-me's rules of the file's text.
namespace rules {

// A line ends at CR, at LF, or at the pair CR LF.
std::vector<std::string_view> lines(std::string_view bytes) {
    std::vector<std::string_view> found;
    while (!bytes.empty()) {
        const std::size_t end = std::min(bytes.find('\r'), bytes.find('\n'));
        found.push_back(bytes.substr(0, end));
        if (end == std::string_view::npos) break;
        const bool pair = bytes.substr(end, 2) == "\r\n";
        bytes.remove_prefix(end + (pair ? 2 : 1));
    }
    return found;
}

// Blanks are the bytes from 0 to 0x20.
std::string_view trimmed(std::string_view text) {
    std::size_t from = 0, to = text.size();
    while (from < to && static_cast<unsigned char>(text[from]) <= 0x20) ++from;
    while (to > from && static_cast<unsigned char>(text[to - 1]) <= 0x20) --to;
    return text.substr(from, to - from);
}

// Only "a" to "z" and "A" to "Z" match in either case.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t at = 0; at < a.size(); ++at) {
        const char x = a[at] >= 'a' && a[at] <= 'z' ? char(a[at] - 32) : a[at];
        const char y = b[at] >= 'a' && b[at] <= 'z' ? char(b[at] - 32) : b[at];
        if (x != y) return false;
    }
    return true;
}

bool header(std::string_view line) { return line.size() >= 2 && line.front() == '[' && line.back() == ']'; }
bool comment(std::string_view line) { return line.front() == ';'; }
// A name that a read can ask for: not empty, not a comment.
bool findable(std::string_view name) { return !name.empty() && name.front() != ';'; }

}  // namespace rules

// One line of a file that a rewrite keeps (blank lines go), as the read-me
// reads it.
struct kept_line {
    std::string text;     // trimmed
    bool header = false;
    bool in_section = false;  // after a header
    bool entry = false;   // name "=" value in a section
    std::string name, value;
    // What a rewrite makes of it: an entry loses the blanks around "=",
    // everything else stays as it is.
    std::string written() const { return entry ? name + "=" + value : text; }
};

std::vector<kept_line> kept_lines(std::string_view bytes) {
    if (bytes.starts_with(utf8_mark)) bytes.remove_prefix(utf8_mark.size());
    std::vector<kept_line> kept;
    bool in_section = false;
    for (const std::string_view raw : rules::lines(bytes)) {
        const std::string_view line = rules::trimmed(raw);
        if (line.empty()) continue;
        kept_line l;
        l.text = line;
        l.header = rules::header(line);
        in_section = in_section || l.header;
        l.in_section = in_section;
        const std::size_t equals = line.find('=');
        if (in_section && !l.header && !rules::comment(line) && equals != std::string_view::npos) {
            l.entry = true;
            l.name = rules::trimmed(line.substr(0, equals));
            l.value = rules::trimmed(line.substr(equals + 1));
        }
        kept.push_back(std::move(l));
    }
    return kept;
}

// Where a write of section / name lands in the input's kept lines: the
// line of the first entry of that name in the first section of that name,
// else the end of that section, else nowhere (a new section at the end).
struct target_place {
    std::optional<std::size_t> entry;
    std::optional<std::size_t> section_end;
};

target_place find_target(const std::vector<kept_line>& lines, std::string_view section, std::string_view name) {
    target_place place;
    if (!rules::findable(section)) return place;
    std::size_t at = 0;
    while (at < lines.size() &&
           !(lines[at].header && rules::same_name(std::string_view(lines[at].text).substr(1, lines[at].text.size() - 2), section)))
        ++at;
    if (at == lines.size()) return place;
    for (++at; at < lines.size() && !lines[at].header; ++at) {
        if (!place.entry && lines[at].entry && rules::findable(name) && rules::same_name(lines[at].name, name))
            place.entry = at;
    }
    place.section_end = at;
    return place;
}

std::string unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return std::string(value.substr(1, value.size() - 2));
    return std::string(value);
}

// A name or value that a line can carry: one line, trimmed, non-empty.
std::string one_line(const std::string& text, bool is_name) {
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n' && !(is_name && c == '=')) out += c;
    return std::string(rules::trimmed(out));
}

std::string flip_case(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return text;
}

// Every line ends in CR LF; no line has blanks at its ends; an empty line
// stands before every header but the first and nowhere else (a file whose
// first line begins with the bytes of a mark may begin with an empty line,
// so that the bytes are not read as one).
void expect_layout(std::string_view saved) {
    if (saved.starts_with(utf8_mark)) saved.remove_prefix(utf8_mark.size());
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < saved.size();) {
        const std::size_t end = saved.find("\r\n", start);
        check(end != std::string_view::npos, "every line ends in CR LF", printable(saved.substr(start)));
        lines.push_back(saved.substr(start, end - start));
        start = end + 2;
    }
    bool seen_header = false;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const std::string_view line = lines[at];
        check(line.find_first_of("\r\n") == std::string_view::npos, "no lone CR or LF", printable(line));
        if (line.empty()) {
            const bool guards_mark = at == 0 && lines.size() > 1 &&
                                     (lines[1].starts_with(utf8_mark) || lines[1].starts_with("\xFF\xFE") ||
                                      lines[1].starts_with("\xFE\xFF"));
            check(guards_mark || (seen_header && at + 1 < lines.size() && rules::header(lines[at + 1]) &&
                                  !lines[at - 1].empty()),
                  "one empty line before each later header, none elsewhere", std::to_string(at));
            continue;
        }
        check(rules::trimmed(line) == line, "no blanks at the ends of a line", printable(line));
        if (rules::header(line)) {
            if (seen_header) check(lines[at - 1].empty(), "an empty line before each later header", printable(line));
            else check(at == 0 || !lines[at - 1].empty(), "no empty line before the first header");
            seen_header = true;
        }
    }
}

// The input's lines in their written forms, the written entry in its place,
// are the lines of the file, one for one. Whether a line of the form
// name "=" value before the first header loses its blanks around "=" the
// read-me leaves open: either form passes.
void expect_lines_kept(const std::vector<kept_line>& input, const target_place& target,
                       const std::string& section, const std::string& entry_line, const std::string& saved) {
    std::vector<std::string> expected;
    std::vector<std::string> also;  // another form allowed for the same line
    for (std::size_t at = 0; at <= input.size(); ++at) {
        if (at == target.section_end && !target.entry) expected.push_back(entry_line), also.emplace_back();
        if (at == input.size()) break;
        const kept_line& l = input[at];
        expected.push_back(at == target.entry ? entry_line : l.written());
        const std::size_t equals = l.text.find('=');
        also.push_back(!l.in_section && equals != std::string::npos
                           ? std::string(rules::trimmed(std::string_view(l.text).substr(0, equals))) + "=" +
                                 std::string(rules::trimmed(std::string_view(l.text).substr(equals + 1)))
                           : std::string());
    }
    if (!target.section_end) {
        expected.push_back("[" + section + "]"), also.emplace_back();
        expected.push_back(entry_line), also.emplace_back();
    }
    const std::vector<kept_line> output = kept_lines(saved);
    check(output.size() == expected.size(), "the file holds the input's lines and the written entry, no more",
          std::to_string(output.size()) + " lines written, " + std::to_string(expected.size()) + " expected");
    for (std::size_t at = 0; at < expected.size(); ++at) {
        check(output[at].text == expected[at] || (!also[at].empty() && output[at].text == also[at]),
              "every line keeps its place and its text",
              "line " + std::to_string(at) + ": " + printable(output[at].text) + " for " + printable(expected[at]));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int section_choice = in.ConsumeIntegralInRange<int>(0, 3);
    const int name_choice = in.ConsumeIntegralInRange<int>(0, 3);
    const bool write_int = in.ConsumeBool();
    const std::int32_t int_value = in.ConsumeIntegral<std::int32_t>();
    const bool plant_fault = in.ConsumeIntegralInRange<int>(0, 3) == 0;
    const long fault_at = in.ConsumeIntegralInRange<long>(0, 23);
    const bool file_absent = in.ConsumeIntegralInRange<int>(0, 15) == 0;
    const bool read_only = !file_absent && in.ConsumeIntegralInRange<int>(0, 15) == 0;
    std::string section = one_line(in.ConsumeRandomLengthString(40), false);
    std::string name = one_line(in.ConsumeRandomLengthString(40), true);
    std::string value = write_int ? std::to_string(int_value)
                                  : one_line(in.ConsumeRandomLengthString(40), false);
    const std::string input = file_absent ? std::string() : in.ConsumeRemainingBytesAsString();

    memory_files fs;
    if (!file_absent) fs.files[path] = input;
    if (read_only) fs.read_only.insert(path);
    fault_plan faults;
    faults.beneath = &fs;
    faulty_file_ops ops{faults};

    // UTF-16 text is refused as it is opened, and stays as it was.
    if (!file_absent && (input.starts_with("\xFF\xFE") || input.starts_with("\xFE\xFF"))) {
        counted.add(utf16_refusals);
        try {
            ini_open(path, ops);
            fail("a UTF-16 file is opened");
        } catch (const tool_failure& failure) {
            check(failure.kind == failure_kind::utf16_text, "a UTF-16 file gives its own error", failure.message);
        }
        check(fs.files.size() == 1 && fs.files[path] == input && fs.open.empty(),
              "a refused UTF-16 file stays as it was, closed");
        return 0;
    }

    const std::vector<kept_line> before = kept_lines(input);
    ini_document doc = ini_open(path, ops);
    counted.add(files_opened);
    check(fs.open.empty(), "the file is closed after reading");

    // Where to write: the tool's own entry, an entry the file has, or any.
    std::vector<const kept_line*> headers, pairs;
    for (const kept_line& l : before) (l.header ? headers : pairs).push_back(&l);
    if (section_choice == 0 || !rules::findable(section)) section = "GRAPHICS";
    if (section_choice == 1 && !headers.empty()) {
        const std::string& text = headers[static_cast<std::uint32_t>(int_value) % headers.size()]->text;
        const std::string named = text.substr(1, text.size() - 2);
        if (rules::findable(named)) section = named;
    }
    if (name_choice == 0 || !rules::findable(name)) name = "TEXTURE_MAX_LOAD";
    if (name_choice == 1) {
        for (const kept_line* l : pairs) {
            if (!l->entry || !rules::findable(l->name)) continue;
            name = l->name;
            if (int_value & 1) break;
        }
    }
    if (value.empty()) value = "2048";
    // "[a=b]" would be a header: such a pair has no INI form.
    if (name[0] == '[' && value.back() == ']') value += '.';

    // Reads agree with the rules before anything is written.
    const target_place target = find_target(before, section, name);
    const std::string stored = target.entry ? before[*target.entry].value : "";
    for (const auto& [s, n] : {std::pair{section, name}, std::pair{flip_case(section), flip_case(name)}}) {
        check(ini_read_text(doc, s, n, "\x01") == (target.entry ? unquoted(stored) : std::string("\x01")),
              "a read gives the stored value without quotes, or the fallback", printable(s + "/" + n));
    }
    const auto as_int = parse_int32(unquoted(stored));
    check(ini_read_int(doc, section, name, -7) == (target.entry && as_int ? *as_int : -7),
          "an integer read converts the value, or gives the fallback");

    if (plant_fault) faults.fail_operation = faults.operations + fault_at;
    counted.add(writes);
    if (target.entry) counted.add(replaced_entries);
    bool failed = false;
    try {
        if (write_int)
            ini_write_int(doc, section, name, int_value);
        else
            ini_write_text(doc, section, name, value);
    } catch (const tool_failure& failure) {
        failed = true;
        counted.add(failed_writes);
        if (read_only) counted.add(read_only_refusals);
        const bool create = failure.kind == failure_kind::file_create &&
                            failure.message == "Unable to create file \"" + path + "\"";
        const bool stream = failure.kind == failure_kind::stream_write &&
                            failure.message == "Stream write error";
        check(create || stream, "a failed write raises a create or stream-write error", failure.message);
        check(plant_fault || read_only, "a write fails only when something made it fail");
        check(!read_only || create, "a read-only file gives the create error");
        if (file_absent)
            check(!fs.files.count(path), "a failed write creates no file");
        else
            check(fs.files.count(path) && fs.files[path] == input, "a failed write leaves the file as it was");
        check(fs.files.size() == (file_absent ? 0u : 1u), "a failed write leaves no temporary file");
        check(fs.open.empty(), "a failed write leaves no file open");
        check(ini_read_text(doc, section, name, "\x01") == unquoted(value),
              "after a failed write the document still holds the change");
    }
    if (plant_fault && faults.operations > faults.fail_operation) counted.add(faults_reached);
    faults.fail_operation = -1;
    check(!read_only || failed, "a read-only file is never replaced");
    if (failed) {
        // The same document saves once the fault is gone.
        fs.read_only.clear();
        ini_save(doc);
    }

    check(fs.files.count(path) == 1, "the write leaves the file");
    const std::string saved = fs.files[path];
    check(fs.files.size() == 1 && fs.open.empty(), "a write leaves no temporary file and no file open");
    check(ini_render(doc) == saved, "the document after a save renders the bytes saved");
    check(saved.starts_with(utf8_mark) == input.starts_with(utf8_mark), "a UTF-8 mark is kept, none added");
    expect_layout(saved);
    const std::string entry_line = (target.entry ? before[*target.entry].name : name) + "=" + value;
    expect_lines_kept(before, target, section, entry_line, saved);

    ini_document again = ini_open(path, ops);
    for (const ini_document* d : {&doc, &again}) {
        check(ini_read_text(*d, flip_case(section), flip_case(name), "\x01") == unquoted(value),
              "the entry reads back as written");
        if (write_int)
            check(ini_read_int(*d, section, name, int_value ^ 1) == int_value, "the integer reads back as written");
    }
    ini_save(again);
    check(fs.files[path] == saved, "a second save of the reopened document is byte-identical");
    ini_write_text(again, section, name, value);
    check(fs.files[path] == saved, "the same write made again changes nothing");
    return 0;
}

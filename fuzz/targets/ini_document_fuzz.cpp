// The INI document on arbitrary bytes: open from an in-memory file system,
// read, write one entry (sometimes with a fault planted in the file
// operations, or on a read-only file), save, reopen. The checks state the
// read-me's rules, not the component's structure:
// - a read gives the value of the first entry of that name in the first
//   section of that name, letter case ignored, without enclosing quotes;
// - after a failed write the file is byte for byte as it was, the error is
//   the right one, no temporary file or open handle is left, and the
//   document still holds the change;
// - after a write every non-blank line of the input is still there, in its
//   written form and in order, but for the entry that was replaced, and
//   nothing but the written entry (and its section) is added;
// - the file has the written layout: CR LF after every line, no blanks at
//   either end of a line, one empty line before every section header but
//   the first, none anywhere else;
// - the entry reads back as written, letter case of the names aside, from
//   the document and from the file reopened; a second save is
//   byte-identical;
// - a file that begins with a UTF-16 byte-order mark is refused and stays.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "file_faults.h"
#include "ini_document.h"
#include "ini_rules.h"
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

// A name or value that a line can carry: one line, trimmed, non-empty.
std::string one_line(const std::string& text, bool is_name) {
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n' && !(is_name && c == '=')) out += c;
    return ini_rules::trimmed(out);
}

std::string flip_case(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return text;
}

std::string unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return std::string(value.substr(1, value.size() - 2));
    return std::string(value);
}

bool is_header(std::string_view line) { return line.size() >= 2 && line.front() == '[' && line.back() == ']'; }

// One non-blank line of a file, as the rules read it.
struct file_line {
    std::string written;  // the form a rewrite gives it
    bool header = false;
    std::string section;  // the header's name
    bool pair = false;    // name "=" value inside a section
    std::string name, value;
};

// A section begins at a header, or at a comment line before any header;
// lines before it are kept as they are, trimmed; inside a section a line
// with "=" is an entry of its trimmed name and value.
std::vector<file_line> lines_of(std::string_view bytes) {
    if (bytes.starts_with(utf8_mark)) bytes.remove_prefix(utf8_mark.size());
    std::vector<file_line> lines;
    bool in_section = false;
    for (const std::string& raw : ini_rules::lines(bytes)) {
        const std::string line = ini_rules::trimmed(raw);
        if (line.empty()) continue;
        file_line l;
        l.written = line;
        if (is_header(line)) {
            l.header = true;
            l.section = line.substr(1, line.size() - 2);
            in_section = true;
        } else if (line.front() == ';') {
            in_section = true;
        } else if (const auto equals = line.find('='); in_section && equals != std::string_view::npos) {
            l.pair = true;
            l.name = ini_rules::trimmed(std::string_view(line).substr(0, equals));
            l.value = ini_rules::trimmed(std::string_view(line).substr(equals + 1));
            l.written = l.name + "=" + l.value;
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

bool findable(std::string_view name) { return !name.empty() && name.front() != ';'; }

// The line of the first entry of that name in the first section of that
// name; whether that section is there at all.
struct found_entry {
    bool section = false;
    std::optional<std::size_t> line;
};

found_entry find_entry(const std::vector<file_line>& lines, std::string_view section, std::string_view name) {
    found_entry found;
    if (!findable(section)) return found;
    bool inside = false;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const file_line& l = lines[at];
        if (l.header) {
            if (inside) break;
            inside = ini_rules::same_name(l.section, section);
            found.section = found.section || inside;
        } else if (inside && l.pair && findable(name) && ini_rules::same_name(l.name, name)) {
            found.line = at;
            break;
        }
    }
    return found;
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
            check(guards_mark || (seen_header && at + 1 < lines.size() && is_header(lines[at + 1]) &&
                                  !lines[at - 1].empty()),
                  "one empty line before each later header, none elsewhere", std::to_string(at));
            continue;
        }
        check(ini_rules::trimmed(line) == line, "no blanks at the ends of a line", printable(line));
        if (is_header(line)) {
            if (seen_header) check(lines[at - 1].empty(), "an empty line before each later header", printable(line));
            else check(at == 0 || !lines[at - 1].empty(), "no empty line before the first header");
            seen_header = true;
        }
    }
}

// Every input line but the replaced entry, in its written form and in
// order; nothing else but the written entry and its section.
void expect_lossless(const std::vector<file_line>& input, std::optional<std::size_t> replaced,
                     const std::string& saved, std::size_t lines_added) {
    const std::vector<file_line> output = lines_of(saved);
    std::size_t at = 0;
    std::size_t kept = 0;
    for (std::size_t in = 0; in < input.size(); ++in) {
        if (in == replaced) continue;
        ++kept;
        while (at < output.size() && output[at].written != input[in].written) ++at;
        check(at < output.size(), "every input line is kept, in order", printable(input[in].written));
        ++at;
    }
    check(output.size() == kept + lines_added, "no line is added but the written entry",
          std::to_string(output.size()) + " lines written, " + std::to_string(kept) + " kept");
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
    faults.beneath = fs.ops();
    const file_ops ops = faulty_file_ops(faults);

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

    const std::vector<file_line> before = lines_of(input);
    ini_document doc = ini_open(path, ops);
    counted.add(files_opened);
    check(fs.open.empty(), "the file is closed after reading");

    // Where to write: the tool's own entry, an entry the file has, or any.
    std::vector<const file_line*> headers, pairs;
    for (const file_line& l : before) (l.header ? headers : pairs).push_back(&l);
    if (section_choice == 0 || !findable(section)) section = "GRAPHICS";
    if (section_choice == 1 && !headers.empty()) {
        const std::string& named = headers[static_cast<std::uint32_t>(int_value) % headers.size()]->section;
        if (findable(named)) section = named;
    }
    if (name_choice == 0 || !findable(name)) name = "TEXTURE_MAX_LOAD";
    if (name_choice == 1) {
        for (const file_line* l : pairs) {
            if (!l->pair || !findable(l->name)) continue;
            name = l->name;
            if (int_value & 1) break;
        }
    }
    if (value.empty()) value = "2048";
    // "[a=b]" would be a header: such a pair has no INI form.
    if (name[0] == '[' && value.back() == ']') value += '.';

    // Reads agree with the rules before anything is written.
    const found_entry target = find_entry(before, section, name);
    const std::string stored = target.line ? before[*target.line].value : "";
    for (const auto& [s, n] : {std::pair{section, name}, std::pair{flip_case(section), flip_case(name)}}) {
        check(ini_read_text(doc, s, n, "\x01") == (target.line ? unquoted(stored) : std::string("\x01")),
              "a read gives the stored value without quotes, or the fallback", printable(s + "/" + n));
    }
    const auto as_int = parse_int32(unquoted(stored));
    check(ini_read_int(doc, section, name, -7) == (target.line && as_int ? *as_int : -7),
          "an integer read converts the value, or gives the fallback");

    if (plant_fault) faults.fail_operation = faults.operations + fault_at;
    counted.add(writes);
    if (target.line) counted.add(replaced_entries);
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
    expect_lossless(before, target.line, saved, target.section || target.line ? 1 : 2);

    ini_document again = ini_open(path, ops);
    for (const ini_document* d : {&doc, &again}) {
        check(ini_read_text(*d, flip_case(section), flip_case(name), "\x01") == unquoted(value),
              "the entry reads back as written");
        if (write_int)
            check(ini_read_int(*d, section, name, int_value ^ 1) == int_value, "the integer reads back as written");
    }
    ini_save(again);
    check(fs.files[path] == saved, "a second save of the reopened document is byte-identical");
    return 0;
}

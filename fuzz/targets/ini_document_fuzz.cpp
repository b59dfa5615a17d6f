// The INI document on arbitrary bytes: open from an in-memory file system,
// read, write one entry (sometimes with a fault planted in the file
// operations, or on a read-only file), save, reopen. Checked each time:
// - the document holds what the rules make of the bytes, whatever size the
//   file layer tells of the file;
// - after a failed write the file is byte for byte as it was, the error is
//   the right one, and no temporary file or open handle is left;
// - after a write the file holds exactly the bytes a save of the changed
//   model gives, and every non-blank input line, trimmed, is still there in
//   order (lossless), but for the one entry that was replaced;
// - the reopened document equals the saved one, saves to the same bytes,
//   and reads back the entry as written;
// - a file that begins with a UTF-16 byte-order mark is refused and stays.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../models/ini_model.h"
#include "file_faults.h"
#include "ini_document.h"
#include "memory_files.h"
#include "parse_int32.h"
#include "tool_failure.h"
#include "printable.h"
#include "tally.h"

namespace {

enum { files_opened, writes, faults_reached, failed_writes, read_only_refusals, replaced_entries, utf16_refusals };
tally<7> counted{{"files_opened", "writes", "faults_reached", "failed_writes_checked",
                  "read_only_refusals", "replaced_entries", "utf16_refusals"}};

const std::string path = "C:\\Users\\pilot\\AppData\\Roaming\\Microsoft\\FSX\\fsx.CFG";

[[noreturn]] void fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "property broken: %s\n%s\n", what, detail.c_str());
    std::abort();
}

void check(bool ok, const char* what, const std::string& detail = {}) {
    if (!ok) fail(what, detail);
}

// A name or value that a line can carry: one line, trimmed, non-empty.
std::string one_line(std::string text, bool is_name) {
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n' && !(is_name && c == '=')) out += c;
    return std::string(model::ini_trim(out));
}

void expect_same_model(const ini_document& doc, const model::ini_model& m, const char* when) {
    check(doc.byte_order_mark == m.byte_order_mark, when, "byte order mark");
    check(doc.head.size() == m.head.size(), when, "number of head lines");
    for (std::size_t i = 0; i < m.head.size(); ++i)
        check(model::ini_trim(doc.head[i]) == m.head[i], when, "head line " + printable(m.head[i]));
    check(doc.sections.size() == m.sections.size(), when, "number of sections");
    for (std::size_t s = 0; s < m.sections.size(); ++s) {
        const auto& ds = doc.sections[s];
        const auto& ms = m.sections[s];
        check(ds.name == ms.name && (ds.form == ini_section_form::comment) == ms.comment, when,
              "section " + printable(ms.name));
        const auto entries = ini_section_entries(doc, ds);
        check(entries.size() == ms.entries.size(), when, "entries of " + printable(ms.name));
        for (std::size_t e = 0; e < ms.entries.size(); ++e) {
            const auto& de = entries[e];
            const auto& me = ms.entries[e];
            const auto form = me.role == model::ini_line_role::pair     ? ini_entry_form::pair
                              : me.role == model::ini_line_role::bare   ? ini_entry_form::bare
                                                                        : ini_entry_form::comment;
            check(de.name == me.name && de.value == me.value && de.form == form, when,
                  "entry " + printable(me.name) + "=" + printable(me.value));
        }
    }
}

std::vector<std::string> nonblank_trimmed_lines(std::string_view bytes, bool mark) {
    if (mark) bytes.remove_prefix(3);
    std::vector<std::string> out;
    for (auto line : model::ini_split(bytes)) {
        auto t = model::ini_trim(line);
        if (!t.empty()) out.emplace_back(t);
    }
    return out;
}

// Every kept input line, in its written form, in order within the output.
void expect_lossless(const model::ini_model& input, int target_section, int target_entry,
                     const std::string& output, std::size_t lines_added) {
    std::vector<std::string> kept;
    for (const auto& line : input.lines) {
        using r = model::ini_line_role;
        if (line.role == r::blank) continue;
        if (line.role == r::pair && line.section == target_section && line.entry == target_entry) continue;
        kept.push_back(line.role == r::pair ? line.name + "=" + line.value : line.trimmed);
    }
    const auto written = nonblank_trimmed_lines(output, input.byte_order_mark);
    std::size_t at = 0;
    for (const auto& line : kept) {
        while (at < written.size() && written[at] != line) ++at;
        check(at < written.size(), "every input line is kept, in order", printable(line));
        ++at;
    }
    check(written.size() == kept.size() + lines_added, "no line is added but the written entry",
          std::to_string(written.size()) + " lines written, " + std::to_string(kept.size()) + " kept");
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
    const int size_hint = in.ConsumeIntegralInRange<int>(0, 7);  // 0-3: the truth
    std::string section = one_line(in.ConsumeRandomLengthString(40), false);
    std::string name = one_line(in.ConsumeRandomLengthString(40), true);
    std::string value = write_int ? std::to_string(int_value)
                                  : one_line(in.ConsumeRandomLengthString(40), false);
    const std::string input = file_absent ? std::string() : in.ConsumeRemainingBytesAsString();

    memory_files fs;
    if (!file_absent) fs.files[path] = input;
    if (read_only) fs.read_only.insert(path);
    // The reader sizes its store from the size it is told, which may be wrong.
    if (size_hint == 4) fs.size_unknown = true;
    if (size_hint == 5) fs.size_error = -1000;
    if (size_hint == 6) fs.size_error = 4096;
    fault_plan faults;
    faults.beneath = fs.ops();
    file_ops ops = faulty_file_ops(faults);
    if (size_hint == 7) ops.size = nullptr;  // a file layer that cannot tell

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

    const model::ini_model before = model::ini_parse(input);
    ini_document doc = ini_open(path, ops);
    counted.add(files_opened);
    expect_same_model(doc, before, "opened document");
    check(fs.open.empty(), "the file is closed after reading");

    // Where to write: the tool's own entry, an entry the file has, or any.
    if (section_choice == 0 || section.empty() || section[0] == ';') section = "GRAPHICS";
    if (section_choice == 1 && !before.sections.empty()) {
        const auto& s = before.sections[static_cast<std::uint32_t>(int_value) % before.sections.size()];
        if (!s.comment && !s.name.empty() && s.name[0] != ';') section = s.name;
    }
    if (name_choice == 0 || name.empty() || name[0] == ';') name = "TEXTURE_MAX_LOAD";
    if (const int s = model::ini_find_section(before, section); name_choice == 1 && s >= 0) {
        for (const auto& e : before.sections[s].entries)
            if (e.role == model::ini_line_role::pair && !e.name.empty() && e.name[0] != ';') {
                name = e.name;
                if (int_value & 1) break;
            }
    }
    if (value.empty()) value = "2048";
    // "[a=b]" would be a header: such a pair has no INI form.
    if (name[0] == '[' && value.back() == ']') value += '.';

    // Reads agree with the rules before anything is written.
    const int target_section = model::ini_find_section(before, section);
    const int target_entry =
        target_section >= 0 ? model::ini_find_entry(before.sections[target_section], name) : -1;
    const std::string stored =
        target_entry >= 0 ? before.sections[target_section].entries[target_entry].value : "";
    check(ini_read_text(doc, section, name, "\x01") ==
              (target_entry >= 0 ? model::ini_unquote(stored) : std::string("\x01")),
          "a read gives the stored value without quotes, or the fallback");
    // The conversion itself is parse_int32_fuzz's subject; here the read
    // must hand it the value without its quotes.
    const auto as_int = parse_int32(model::ini_unquote(stored));
    check(ini_read_int(doc, section, name, -7) == (target_entry >= 0 && as_int ? *as_int : -7),
          "an integer read converts the value, or gives the fallback");

    model::ini_model after = before;
    model::ini_write(after, section, name, value);
    const std::string expected_bytes = model::ini_render(after);

    if (plant_fault) faults.fail_operation = faults.operations + fault_at;
    counted.add(writes);
    if (target_entry >= 0) counted.add(replaced_entries);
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
        check(ini_read_text(doc, section, name, "\x01") == model::ini_unquote(value),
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
    check(saved == expected_bytes, "the file holds exactly what a save of the changed model gives",
          "expected " + printable(expected_bytes) + "\nactual   " + printable(saved));
    check(fs.files.size() == 1 && fs.open.empty(), "a write leaves no temporary file and no file open");
    expect_lossless(before, target_section, target_entry, saved,
                    target_section < 0 ? 2 : 1);

    // The document after the save is what the file holds, and saves the same.
    check(ini_render(doc) == saved, "the document after a save renders the bytes saved");
    ini_document again = ini_open(path, ops);
    expect_same_model(again, model::ini_parse(saved), "reopened document");
    expect_same_model(doc, model::ini_parse(saved), "document after the save");
    ini_save(again);
    check(fs.files[path] == saved, "a second save of the reopened document is byte-identical");
    check(ini_read_text(again, section, name, "\x01") == model::ini_unquote(value),
          "the entry reads back as written");
    if (write_int) check(ini_read_int(again, section, name, int_value ^ 1) == int_value,
                         "the integer reads back as written");
    return 0;
}

#include "ini_document.h"

#include "file_replace.h"
#include "ini_text.h"
#include "parse_int32.h"
#include "tool_failure.h"

#include <algorithm>
#include <charconv>

struct ini_file {
    const file_ops* files;
    file_origin origin;  // what the last read or write found at the path
};

namespace {

constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
constexpr std::string_view line_end = "\r\n";

bool findable(std::string_view name) { return !name.empty() && name.front() != ';'; }

bool utf16_marked(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

std::string_view without_quotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

template <class Items>
auto* first_named(Items& items, std::string_view name) {
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& item) {
        return findable(name) && same_text(item.name, name);
    });
    return found == items.end() ? nullptr : &*found;
}

// Whether a read of the section's lines gives the section back. Every other
// section of a document came from a read and reads back so; the one a write
// changed may not (a text with a line break, or blanks at its ends).
bool reads_back(const ini_section& section) {
    ini_document alone;
    alone.sections.push_back(section);
    ini_document again;
    ini_parse_lines(again, ini_render(alone));
    return again.sections == alone.sections;
}

ini_file& file_of(ini_document& document) {
    if (!document.file) document.file = std::make_shared<ini_file>(ini_file{&platform_file_ops(), {}});
    return *document.file;
}

// Writes the model, then makes it what a read of the file gives. When a
// write changed only one section, the model is that already unless the
// section reads back otherwise.
void save(ini_document& document, const ini_section* changed) {
    const std::string bytes = ini_render(document);
    ini_file& file = file_of(document);
    write_whole_file(*file.files, document.path, file.origin, bytes);
    if (!changed || !reads_back(*changed)) ini_parse_lines(document, bytes);
}

}  // namespace

ini_document ini_open(std::string path, const file_ops& files) {
    ini_document document;
    document.path = std::move(path);
    document.file = std::make_shared<ini_file>(ini_file{&files, {}});
    const std::optional<std::string> bytes = read_whole_file(files, document.path, document.file->origin);
    if (!bytes) return document;
    if (utf16_marked(*bytes)) {
        raise_failure(failure_kind::utf16_text,
                      "Unable to edit file \"" + document.path +
                          "\": it holds UTF-16 text, which would not survive a rewrite");
    }
    ini_parse_lines(document, *bytes);
    return document;
}

void ini_parse_lines(ini_document& document, std::string_view text) {
    document.byte_order_mark = text.starts_with(utf8_mark);
    if (document.byte_order_mark) text.remove_prefix(utf8_mark.size());
    document.head.clear();
    document.sections.clear();
    for_each_line(text, [&document](std::string_view line) {
        line = trim_blanks(line);
        auto& sections = document.sections;
        if (line.empty()) return;
        if (line.front() == '[' && line.size() >= 2 && line.back() == ']') {
            sections.push_back({std::string(line.substr(1, line.size() - 2)), ini_section_form::header, {}});
        } else if (line.front() == ';' && sections.empty()) {
            sections.push_back({std::string(line), ini_section_form::comment, {}});
        } else if (sections.empty()) {
            document.head.emplace_back(line);
        } else if (line.front() == ';') {
            sections.back().entries.push_back({std::string(line), {}, ini_entry_form::comment});
        } else if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
            sections.back().entries.push_back({std::string(trim_blanks(line.substr(0, equals))),
                                               std::string(trim_blanks(line.substr(equals + 1))),
                                               ini_entry_form::pair});
        } else {
            sections.back().entries.push_back({{}, std::string(line), ini_entry_form::bare});
        }
    });
}

const ini_section* ini_find_section(const ini_document& document, std::string_view name) {
    return first_named(document.sections, name);
}

const ini_entry* ini_find_entry(const ini_section& section, std::string_view name) {
    return first_named(section.entries, name);
}

std::string ini_read_text(const ini_document& document, std::string_view section,
                          std::string_view name, std::string_view fallback) {
    const ini_section* found = ini_find_section(document, section);
    const ini_entry* entry = found ? ini_find_entry(*found, name) : nullptr;
    return std::string(entry ? without_quotes(entry->value) : fallback);
}

std::int32_t ini_read_int(const ini_document& document, std::string_view section,
                          std::string_view name, std::int32_t fallback) {
    return parse_int32(ini_read_text(document, section, name, {})).value_or(fallback);
}

void ini_write_text(ini_document& document, std::string_view section, std::string_view name,
                    std::string_view value) {
    ini_section* target = first_named(document.sections, section);
    if (!target) target = &document.sections.emplace_back(ini_section{std::string(section), ini_section_form::header, {}});
    if (ini_entry* entry = first_named(target->entries, name)) {
        entry->value = value;  // the name stays as the file has it
    } else {
        target->entries.push_back({std::string(name), std::string(value), ini_entry_form::pair});
    }
    save(document, target);
}

void ini_write_int(ini_document& document, std::string_view section, std::string_view name,
                   std::int32_t value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    ini_write_text(document, section, name, std::string_view(digits, end - digits));
}

std::string ini_render(const ini_document& document) {
    std::string out;
    const auto line = [&out](auto... parts) { ((out += parts), ...), out += line_end; };
    if (document.byte_order_mark) {
        out += utf8_mark;
    } else if (!document.head.empty() &&
               (document.head.front().starts_with(utf8_mark) || utf16_marked(document.head.front()))) {
        // A kept line that begins with the bytes of a mark must not come
        // first, or the next read would take them for one; an empty line is
        // dropped on reading.
        out += line_end;
    }
    for (const std::string& kept : document.head) line(kept);
    for (const ini_section& section : document.sections) {
        // One empty line between sections; head comments lead straight into
        // the first header.
        if (&section != &document.sections.front() && (&section - 1)->form != ini_section_form::comment) {
            out += line_end;
        }
        if (section.form == ini_section_form::comment) {
            line(section.name);
        } else {
            line("[", section.name, "]");
        }
        for (const ini_entry& entry : section.entries) {
            if (entry.form == ini_entry_form::pair) {
                line(entry.name, "=", entry.value);
            } else {
                line(entry.form == ini_entry_form::comment ? entry.name : entry.value);
            }
        }
    }
    return out;
}

void ini_save(ini_document& document) { save(document, nullptr); }

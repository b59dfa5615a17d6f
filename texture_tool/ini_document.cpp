#include "ini_document.h"

#include "tool_failure.h"

#include <charconv>
#include <cstring>

namespace {

constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
constexpr std::string_view line_end = "\r\n";

bool findable(std::string_view name) { return !name.empty() && name.front() != ';'; }

bool utf16_marked(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

// A text the document owns, for the model to view.
std::string_view keep(ini_document& document, std::string_view text) {
    return document.texts.emplace_back(text);
}

std::string_view without_quotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

void add_entry(ini_document& document, ini_entry entry) {
    document.entries.push_back(entry);
    ++document.sections.back().count;
}

void add_line(ini_document& document, std::string_view line) {
    line = trim_blanks(line);
    if (line.empty()) return;
    auto& sections = document.sections;
    const std::size_t next = document.entries.size();
    if (line.front() == ';') {
        if (sections.empty()) {
            sections.push_back({line, ini_section_form::comment, next, 0});
        } else {
            add_entry(document, {line, {}, ini_entry_form::comment});
        }
    } else if (line.front() == '[' && line.size() >= 2 && line.back() == ']') {
        sections.push_back({line.substr(1, line.size() - 2), ini_section_form::header, next, 0});
    } else if (sections.empty()) {
        document.head.push_back(line);
    } else if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
        add_entry(document, {trim_blanks(line.substr(0, equals)), trim_blanks(line.substr(equals + 1)),
                             ini_entry_form::pair});
    } else {
        add_entry(document, {{}, line, ini_entry_form::bare});
    }
}

std::size_t line_feeds(std::string_view text) {
    std::size_t count = 0;
    for (const char* at = text.data(), *end = at + text.size();
         (at = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)))); ++at) {
        ++count;
    }
    return count;
}

// The bytes ini_render makes, so that they go into one block.
std::size_t rendered_size(const ini_document& document) {
    std::size_t size = utf8_mark.size() + line_end.size();
    for (std::string_view line : document.head) size += line.size() + line_end.size();
    for (const ini_section& section : document.sections) {
        size += section.name.size() + 2 + 2 * line_end.size();
    }
    for (const ini_entry& entry : document.entries) {
        size += entry.name.size() + 1 + entry.value.size() + line_end.size();
    }
    return size;
}

}  // namespace

ini_document ini_open(std::string path, const file_ops& files) {
    ini_document document;
    document.files = &files;
    document.path = std::move(path);
    std::string bytes;
    if (files.probe(files.context, document.path) == path_kind::file) {
        bytes = read_whole_file(files, document.path, document.origin);
        if (utf16_marked(bytes)) {
            raise_failure(failure_kind::utf16_text,
                          "Unable to edit file \"" + document.path +
                              "\": it holds UTF-16 text, which would not survive a rewrite");
        }
    }
    ini_parse_bytes(document, std::move(bytes));
    return document;
}

void ini_parse_bytes(ini_document& document, std::string bytes) {
    document.byte_order_mark = false;
    document.head.clear();
    document.sections.clear();
    document.entries.clear();  // keeps its block: the re-read after a save fills it again
    document.texts.clear();
    std::string_view text = document.texts.emplace_back(std::move(bytes));
    // Every entry is a line of its own; in CR LF and LF text the line feeds
    // count the lines. The re-read after a save finds the block the first
    // read sized, as the saved text holds the same entries.
    if (document.entries.capacity() == 0) document.entries.reserve(line_feeds(text) + 1);
    if (text.starts_with(utf8_mark)) {
        document.byte_order_mark = true;
        text.remove_prefix(utf8_mark.size());
    }
    for_each_line(text, [&document](std::string_view line) { add_line(document, line); });
}

const ini_section* ini_find_section(const ini_document& document, std::string_view name) {
    if (!findable(name)) return nullptr;
    for (const ini_section& section : document.sections) {
        if (same_text(section.name, name)) return &section;
    }
    return nullptr;
}

std::span<const ini_entry> ini_section_entries(const ini_document& document, const ini_section& section) {
    return std::span(document.entries).subspan(section.first, section.count);
}

const ini_entry* ini_find_entry(const ini_document& document, const ini_section& section,
                                std::string_view name) {
    if (!findable(name)) return nullptr;
    for (const ini_entry& entry : ini_section_entries(document, section)) {
        if (same_text(entry.name, name)) return &entry;
    }
    return nullptr;
}

std::string ini_read_text(const ini_document& document, std::string_view section,
                          std::string_view name, std::string_view fallback) {
    const ini_section* found = ini_find_section(document, section);
    const ini_entry* entry = found ? ini_find_entry(document, *found, name) : nullptr;
    return std::string(entry ? without_quotes(entry->value) : fallback);
}

std::int32_t ini_read_int(const ini_document& document, std::string_view section,
                          std::string_view name, std::int32_t fallback) {
    return parse_int32(ini_read_text(document, section, name, {})).value_or(fallback);
}

void ini_write_text(ini_document& document, std::string_view section, std::string_view name,
                    std::string_view value) {
    auto* target = const_cast<ini_section*>(ini_find_section(document, section));
    if (!target) {
        target = &document.sections.emplace_back(
            ini_section{keep(document, section), ini_section_form::header, document.entries.size(), 0});
    }
    if (auto* entry = const_cast<ini_entry*>(ini_find_entry(document, *target, name))) {
        entry->value = keep(document, value);  // the name stays as the file has it
    } else {
        const std::size_t end = target->first + target->count;
        document.entries.insert(document.entries.begin() + static_cast<std::ptrdiff_t>(end),
                                {keep(document, name), keep(document, value), ini_entry_form::pair});
        ++target->count;
        for (std::size_t later = std::size_t(target - document.sections.data()) + 1;
             later < document.sections.size(); ++later) {
            ++document.sections[later].first;
        }
    }
    ini_save(document);
}

void ini_write_int(ini_document& document, std::string_view section, std::string_view name,
                   std::int32_t value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    ini_write_text(document, section, name, std::string_view(digits, end - digits));
}

std::string ini_render(const ini_document& document) {
    std::string out;
    out.reserve(rendered_size(document));
    if (document.byte_order_mark) {
        out += utf8_mark;
    } else if (!document.head.empty() &&
               (document.head.front().starts_with(utf8_mark) || utf16_marked(document.head.front()))) {
        // A kept line that begins with the bytes of a mark must not come
        // first, or the next read would take them for one; an empty line is
        // dropped on reading.
        out += line_end;
    }
    for (std::string_view line : document.head) out.append(line).append(line_end);
    for (std::size_t at = 0; at < document.sections.size(); ++at) {
        const ini_section& section = document.sections[at];
        if (section.form == ini_section_form::comment) {
            out.append(section.name).append(line_end);
        } else {
            out.append("[").append(section.name).append("]").append(line_end);
        }
        for (const ini_entry& entry : ini_section_entries(document, section)) {
            if (entry.form == ini_entry_form::pair) out.append(entry.name).append("=");
            out.append(entry.form == ini_entry_form::comment ? entry.name : entry.value).append(line_end);
        }
        // Head comments lead straight into the first header.
        if (at + 1 < document.sections.size() && section.form != ini_section_form::comment) {
            out += line_end;
        }
    }
    return out;
}

void ini_save(ini_document& document) {
    std::string bytes = ini_render(document);
    const std::string_view before = document.texts.empty() ? std::string_view() : document.texts.front();
    write_whole_file(*document.files, document.path, document.origin, bytes, before);
    ini_parse_bytes(document, std::move(bytes));
}

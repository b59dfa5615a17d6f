// Look-up by name, and reading and writing single entries.

#include "ini_document.h"

#include <charconv>

namespace {

bool findable(std::string_view name) { return !name.empty() && name.front() != ';'; }

std::string_view name_of(const ini_section& section) { return section.name; }
std::string_view name_of(const ini_entry& entry) { return entry.name(); }

template <class Items>
auto first_named(Items& items, std::string_view name) -> decltype(&*items.begin()) {
    if (!findable(name)) return nullptr;
    for (auto& item : items) {
        if (same_text(name_of(item), name)) return &item;
    }
    return nullptr;
}

// A copy the document owns, for the model to point into.
std::string_view keep(ini_document& document, std::string_view text) {
    return document.written.emplace_front(text);
}

// A pair whose name and value are kept together as the line name=value.
ini_entry kept_pair(ini_document& document, std::string_view name, std::string_view value) {
    std::string& line = document.written.emplace_front();
    line.reserve(name.size() + 1 + value.size());
    line.append(name).append(1, '=').append(value);
    const std::string_view kept = line;
    return ini_entry_of(kept.substr(0, name.size()), kept.substr(name.size() + 1), ini_entry_form::pair);
}

// Whether a save writes text as a line's part that a parse gives back as
// it is: no line break in it, and, where the parse trims, no blank at
// either end.
bool has_break(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }
bool kept_by_trim(std::string_view text) { return trim_blanks(text).size() == text.size(); }

bool section_name_reads_back(std::string_view name) { return !has_break(name); }

bool pair_reads_back(std::string_view name, std::string_view value) {
    return !has_break(name) && !has_break(value) && kept_by_trim(name) && kept_by_trim(value) &&
           name.find('=') == std::string_view::npos && !name.starts_with(';') &&
           !(name.starts_with('[') && value.ends_with(']'));  // that line would be a header
}

std::string_view without_quotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

ini_section* ini_find_section(ini_document& document, std::string_view name) {
    return first_named(document.sections, name);
}

const ini_section* ini_find_section(const ini_document& document, std::string_view name) {
    return ini_find_section(const_cast<ini_document&>(document), name);
}

ini_entry* ini_find_entry(ini_section& section, std::string_view name) {
    return first_named(section.entries, name);
}

const ini_entry* ini_find_entry(const ini_section& section, std::string_view name) {
    return ini_find_entry(const_cast<ini_section&>(section), name);
}

std::string ini_read_text(const ini_document& document, std::string_view section,
                          std::string_view name, std::string_view fallback) {
    const ini_section* found = ini_find_section(document, section);
    const ini_entry* entry = found ? ini_find_entry(*found, name) : nullptr;
    return std::string(entry ? without_quotes(entry->value()) : fallback);
}

std::int32_t ini_read_int(const ini_document& document, std::string_view section,
                          std::string_view name, std::int32_t fallback) {
    return parse_int32(ini_read_text(document, section, name, {})).value_or(fallback);
}

void ini_write_text(ini_document& document, std::string_view section, std::string_view name,
                    std::string_view value) {
    ini_section* target = ini_find_section(document, section);
    if (!target) {
        target = &ini_append_section(document, keep(document, section));
        document.round_trips = document.round_trips && section_name_reads_back(section);
    }
    if (ini_entry* entry = ini_find_entry(*target, name)) {
        // The name stays as it was, only its bytes move next to the value.
        document.round_trips = document.round_trips && pair_reads_back(entry->name(), value);
        *entry = kept_pair(document, entry->name(), value);
    } else {
        document.round_trips = document.round_trips && pair_reads_back(name, value);
        ini_append_entry(document, *target, kept_pair(document, name, value));
    }
    ini_save(document);
}

void ini_write_int(ini_document& document, std::string_view section, std::string_view name,
                   std::int32_t value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    ini_write_text(document, section, name, std::string_view(digits, end - digits));
}

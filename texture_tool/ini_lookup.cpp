// Look-up by name, and reading and writing single entries.

#include "ini_document.h"

#include <charconv>

namespace {

bool findable(std::string_view name) { return !name.empty() && name.front() != ';'; }

template <class Item>
Item* first_named(std::vector<Item>& items, std::string_view name) {
    if (!findable(name)) return nullptr;
    for (Item& item : items) {
        if (same_text(item.name, name)) return &item;
    }
    return nullptr;
}

// A copy the document owns, for the model to point into.
std::string_view keep(ini_document& document, std::string_view text) {
    return document.written.emplace_front(text);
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
    return std::string(entry ? without_quotes(entry->value) : fallback);
}

std::int32_t ini_read_int(const ini_document& document, std::string_view section,
                          std::string_view name, std::int32_t fallback) {
    return parse_int32(ini_read_text(document, section, name, {})).value_or(fallback);
}

void ini_write_text(ini_document& document, std::string_view section, std::string_view name,
                    std::string_view value) {
    ini_section* target = ini_find_section(document, section);
    if (!target) {
        target = &document.sections.emplace_back();
        target->name = keep(document, section);
    }
    if (ini_entry* entry = ini_find_entry(*target, name)) {
        entry->value = keep(document, value);
    } else {
        target->entries.push_back({keep(document, name), keep(document, value), ini_entry_form::pair});
    }
    ini_save(document);
}

void ini_write_int(ini_document& document, std::string_view section, std::string_view name,
                   std::int32_t value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    ini_write_text(document, section, name, std::string_view(digits, end - digits));
}

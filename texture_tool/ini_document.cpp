#include "ini_document.h"

#include "file_replace.h"
#include "ini_text.h"
#include "parse_int32.h"
#include "tool_failure.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <new>

struct ini_file {
    file_ops* files;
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

// The first section or entry of that name.
template <class Items>
auto* first_named(const ini_document& document, Items& items, std::string_view name) {
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& item) {
        return findable(name) && same_text(ini_name(document, item), name);
    });
    return found == items.end() ? nullptr : &*found;
}

// A line of a write's own: the pair's name, "=" and the value, as given.
ini_entry written_pair(std::string_view name, std::string_view value) {
    auto own = std::make_unique<std::string>(name);
    (*own += '=') += value;
    const auto size = static_cast<std::uint32_t>(own->size());
    return {{0, size}, static_cast<std::uint32_t>(name.size()), ini_entry_form::pair, std::move(own)};
}

// A section's lines as ini_save writes them, each part handed to put in
// order.
template <class Put>
void render_section(const ini_document& document, const ini_section& section, Put&& put) {
    if (section.form == ini_section_form::comment) {
        put(ini_name(document, section));
    } else {
        put("["), put(ini_name(document, section)), put("]");
    }
    put(line_end);
    for (const ini_entry& entry : section.entries) {
        const std::string_view line = ini_line(document, entry);
        const std::string_view name = ini_name(document, entry), value = ini_value(document, entry);
        if (entry.form == ini_entry_form::pair && name.size() + 1 + value.size() != line.size()) {
            put(name), put("="), put(value);  // without the blanks around "="
        } else {
            put(line);
        }
        put(line_end);
    }
}

// The lines ini_save writes.
template <class Put>
void render_to(const ini_document& document, Put&& put) {
    if (document.byte_order_mark) {
        put(utf8_mark);
    } else if (!document.head.empty()) {
        // A kept line that begins with the bytes of a mark must not come
        // first, or the next read would take them for one; an empty line is
        // dropped on reading.
        const std::string_view first = ini_text(document, document.head.front());
        if (first.starts_with(utf8_mark) || utf16_marked(first)) put(line_end);
    }
    for (const ini_span kept : document.head) put(ini_text(document, kept)), put(line_end);
    for (const ini_section& section : document.sections) {
        // One empty line between sections; head comments lead straight into
        // the first header.
        if (&section != &document.sections.front() && (&section - 1)->form != ini_section_form::comment) {
            put(line_end);
        }
        render_section(document, section, put);
    }
}

// Whether a read of the section's lines gives the section back. Every other
// section of a document came from a read and reads back so; the one a write
// changed may not (a text with a line break, or blanks at its ends).
bool reads_back(const ini_document& document, const ini_section& section) {
    std::string lines;
    render_section(document, section, [&lines](std::string_view part) { lines += part; });
    ini_document again;
    ini_parse_lines(again, std::move(lines));
    if (!again.head.empty() || again.sections.size() != 1) return false;
    const ini_section& read = again.sections.front();
    const auto same = [&](const ini_entry& a, const ini_entry& b) {
        return a.form == b.form && ini_name(document, a) == ini_name(again, b) &&
               ini_value(document, a) == ini_value(again, b);
    };
    return read.form == section.form && ini_name(again, read) == ini_name(document, section) &&
           std::equal(section.entries.begin(), section.entries.end(), read.entries.begin(), read.entries.end(), same);
}

ini_file& file_of(ini_document& document) {
    if (!document.file) document.file = std::make_shared<ini_file>(ini_file{&platform_file_ops(), {}});
    return *document.file;
}

// Writes the model, then makes it what a read of the file gives. When a
// write changed only one section, the model is that already unless the
// section reads back otherwise.
void save(ini_document& document, const ini_section* changed) {
    std::string bytes = ini_render(document);
    ini_file& file = file_of(document);
    write_whole_file(*file.files, document.path, file.origin, bytes);
    if (!changed || !reads_back(document, *changed)) ini_parse_lines(document, std::move(bytes));
}

}  // namespace

ini_document ini_open(std::string path, file_ops& files) {
    ini_document document;
    document.path = std::move(path);
    document.file = std::make_shared<ini_file>(ini_file{&files, {}});
    std::optional<std::string> bytes = read_whole_file(files, document.path, document.file->origin);
    if (!bytes) return document;
    if (utf16_marked(*bytes)) {
        raise_failure(failure_kind::utf16_text,
                      "Unable to edit file \"" + document.path +
                          "\": it holds UTF-16 text, which would not survive a rewrite");
    }
    ini_parse_lines(document, std::move(*bytes));
    return document;
}

bool ini_file_found(const ini_document& document) { return document.file && document.file->origin.present; }

void ini_parse_lines(ini_document& document, std::string text) {
    // The old model and text go before the new one is built (a string
    // moved into another would take over the old bytes and keep them).
    std::vector<ini_span>().swap(document.head);
    std::vector<ini_section>().swap(document.sections);
    std::string().swap(document.text);
    document.text = std::move(text);
    // Lines are told by 32-bit offsets, as the 32-bit tool's memory holds.
    if (document.text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    std::string_view bytes = document.text;
    document.byte_order_mark = bytes.starts_with(utf8_mark);
    if (document.byte_order_mark) bytes.remove_prefix(utf8_mark.size());

    const char* const start = document.text.data();
    const auto span_of = [start](std::string_view part) {
        return ini_span{static_cast<std::uint32_t>(part.data() - start), static_cast<std::uint32_t>(part.size())};
    };
    auto& sections = document.sections;
    // A section's entries gather here and are stored at their size once it
    // ends.
    std::vector<ini_entry> entries;
    const auto end_section = [&] {
        if (!sections.empty()) {
            sections.back().entries.assign(std::make_move_iterator(entries.begin()),
                                           std::make_move_iterator(entries.end()));
        }
        entries.clear();
    };
    for_each_line(bytes, [&](std::string_view line) {
        line = trim_blanks(line);
        if (line.empty()) return;
        if (line.front() == '[' && line.size() >= 2 && line.back() == ']') {
            end_section();
            sections.push_back({span_of(line.substr(1, line.size() - 2)), ini_section_form::header, {}, {}});
        } else if (line.front() == ';' && sections.empty()) {
            sections.push_back({span_of(line), ini_section_form::comment, {}, {}});
        } else if (sections.empty()) {
            document.head.push_back(span_of(line));
        } else if (line.front() == ';') {
            entries.push_back({span_of(line), 0, ini_entry_form::comment, {}});
        } else if (const std::size_t equals = std::find(line.begin(), line.end(), '=') - line.begin();
                   equals != line.size()) {
            entries.push_back({span_of(line), static_cast<std::uint32_t>(equals), ini_entry_form::pair, {}});
        } else {
            entries.push_back({span_of(line), 0, ini_entry_form::bare, {}});
        }
    });
    end_section();
    sections.shrink_to_fit();
    document.head.shrink_to_fit();
}

std::string_view ini_text(const ini_document& document, ini_span span) {
    return std::string_view(document.text).substr(span.at, span.size);
}

std::string_view ini_line(const ini_document& document, const ini_entry& entry) {
    return entry.own ? std::string_view(*entry.own) : ini_text(document, entry.line);
}

std::string_view ini_name(const ini_document& document, const ini_section& section) {
    return section.own ? std::string_view(*section.own) : ini_text(document, section.name);
}

// A pair read from the file has blanks around "=", which its name and value
// leave out; one a write set holds them as given.
std::string_view ini_name(const ini_document& document, const ini_entry& entry) {
    const std::string_view line = ini_line(document, entry);
    if (entry.form != ini_entry_form::pair) return entry.form == ini_entry_form::comment ? line : std::string_view();
    const std::string_view name = line.substr(0, entry.equals);
    return entry.own ? name : trim_blanks(name);
}

std::string_view ini_value(const ini_document& document, const ini_entry& entry) {
    const std::string_view line = ini_line(document, entry);
    if (entry.form != ini_entry_form::pair) return entry.form == ini_entry_form::bare ? line : std::string_view();
    const std::string_view value = line.substr(entry.equals + 1);
    return entry.own ? value : trim_blanks(value);
}

const ini_section* ini_find_section(const ini_document& document, std::string_view name) {
    return first_named(document, document.sections, name);
}

const ini_entry* ini_find_entry(const ini_document& document, const ini_section& section,
                                std::string_view name) {
    return first_named(document, section.entries, name);
}

std::string ini_read_text(const ini_document& document, std::string_view section,
                          std::string_view name, std::string_view fallback) {
    const ini_section* found = ini_find_section(document, section);
    const ini_entry* entry = found ? ini_find_entry(document, *found, name) : nullptr;
    return std::string(entry ? without_quotes(ini_value(document, *entry)) : fallback);
}

std::int32_t ini_read_int(const ini_document& document, std::string_view section,
                          std::string_view name, std::int32_t fallback) {
    return parse_int32(ini_read_text(document, section, name, {})).value_or(fallback);
}

void ini_write_text(ini_document& document, std::string_view section, std::string_view name,
                    std::string_view value) {
    ini_section* target = first_named(document, document.sections, section);
    if (!target) {
        auto own = std::make_unique<std::string>(section);
        const ini_span whole{0, static_cast<std::uint32_t>(own->size())};
        target = &document.sections.emplace_back(ini_section{whole, ini_section_form::header, std::move(own), {}});
    }
    if (ini_entry* entry = first_named(document, target->entries, name)) {
        *entry = written_pair(ini_name(document, *entry), value);  // the name stays as the file has it
    } else {
        target->entries.push_back(written_pair(name, value));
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
    std::size_t size = 0;
    render_to(document, [&size](std::string_view part) { size += part.size(); });
    std::string out(size, '\0');
    char* at = out.data();
    render_to(document, [&at](std::string_view part) { at = std::copy(part.begin(), part.end(), at); });
    return out;
}

void ini_save(ini_document& document) { save(document, nullptr); }

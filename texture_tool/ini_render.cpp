// The bytes a save writes. One walk over the model serves both to measure
// and to fill the result, so it is allocated once.

#include "ini_document.h"

namespace {

constexpr std::string_view line_end = "\r\n";
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

template <class Put>
void emit(const ini_document& document, Put&& put) {
    if (document.byte_order_mark) {
        put(byte_order_mark);
    } else if (!document.head.empty() && document.head.front().starts_with(byte_order_mark)) {
        // A kept line that begins with the mark's bytes (it stood after
        // blanks or a blank line) must not come first, or the next read
        // would take them for a mark. An empty line is dropped on reading.
        put(line_end);
    }
    for (std::string_view line : document.head) {
        put(line);
        put(line_end);
    }
    const std::size_t count = document.sections.size();
    for (std::size_t at = 0; at < count; ++at) {
        const ini_section& section = document.sections[at];
        if (section.form == ini_section_form::comment) {
            put(section.name);
        } else {
            put("[");
            put(section.name);
            put("]");
        }
        put(line_end);
        for (const ini_entry& entry : section.entries) {
            switch (entry.form) {
                case ini_entry_form::comment: put(entry.name); break;
                case ini_entry_form::bare: put(entry.value); break;
                case ini_entry_form::pair:
                    put(entry.name);
                    put("=");
                    put(entry.value);
                    break;
            }
            put(line_end);
        }
        // Head comments lead straight into the first header.
        if (at + 1 < count && section.form != ini_section_form::comment) put(line_end);
    }
}

}  // namespace

std::string ini_render(const ini_document& document) {
    std::size_t size = 0;
    emit(document, [&](std::string_view part) { size += part.size(); });
    std::string bytes;
    bytes.reserve(size);
    emit(document, [&](std::string_view part) { bytes.append(part); });
    return bytes;
}

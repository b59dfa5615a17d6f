// For tests: a document parsed from bytes in memory, and a
// document's model as text, one item a line, so that two documents can be
// compared at a glance in a test's failure message.
#pragma once

#include "ini_document.h"

#include <string>

inline ini_document ini_open_bytes(std::string_view bytes, std::string path = {}) {
    ini_document document;
    document.path = std::move(path);
    ini_parse_lines(document, std::string(bytes));
    return document;
}

inline std::string ini_outline(const ini_document& d) {
    std::string text = d.byte_order_mark ? "mark\n" : "";
    for (const ini_span line : d.head) text.append("head ").append(ini_text(d, line)) += '\n';
    for (const ini_section& s : d.sections) {
        text.append(s.form == ini_section_form::comment ? "comment section " : "section ")
            .append(ini_name(d, s)) += '\n';
        for (const ini_entry& e : s.entries) {
            text.append(e.form == ini_entry_form::pair      ? "  pair "
                        : e.form == ini_entry_form::comment ? "  comment "
                                                            : "  bare ")
                .append(ini_name(d, e))
                .append(" = ")
                .append(ini_value(d, e)) += '\n';
        }
    }
    return text;
}

// Building the model from lines. Two passes over the lines: the first
// counts sections and entries so that every list is allocated once at its
// final size (plus room for the one entry or section a write adds).

#include "ini_document.h"

#include <cstdint>

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

enum class line_role { skip, stray, comment_section, header, comment_entry, pair, bare };

line_role classify(std::string_view line, bool have_section) {
    if (line.empty()) return line_role::skip;
    if (line.front() == ';') return have_section ? line_role::comment_entry : line_role::comment_section;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') return line_role::header;
    if (!have_section) return line_role::stray;
    return line.find('=') == std::string_view::npos ? line_role::bare : line_role::pair;
}

// Walks the lines, trimmed and classified, the first one without its mark.
template <class Lines, class Visit>
void walk(Lines& lines, bool& mark, Visit&& visit) {
    bool first = true;
    bool have_section = false;
    mark = false;
    lines([&](std::string_view line) {
        if (first) {
            first = false;
            if (line.substr(0, byte_order_mark.size()) == byte_order_mark) {
                mark = true;
                line.remove_prefix(byte_order_mark.size());
            }
        }
        line = trim_blanks(line);
        const line_role role = classify(line, have_section);
        if (role == line_role::header || role == line_role::comment_section) have_section = true;
        visit(role, line);
    });
}

ini_entry make_entry(line_role role, std::string_view line) {
    if (role == line_role::comment_entry) return {line, {}, ini_entry_form::comment};
    if (role == line_role::bare) return {{}, line, ini_entry_form::bare};
    const std::size_t equals = line.find('=');
    return {trim_blanks(line.substr(0, equals)), trim_blanks(line.substr(equals + 1)),
            ini_entry_form::pair};
}

// Lines must point into storage the document owns.
template <class Lines>
void build_model(ini_document& document, Lines&& lines) {
    std::size_t head_lines = 0;
    std::vector<std::uint32_t> entry_counts;
    bool mark = false;
    walk(lines, mark, [&](line_role role, std::string_view) {
        switch (role) {
            case line_role::skip: break;
            case line_role::stray: ++head_lines; break;
            case line_role::comment_section:
            case line_role::header: entry_counts.push_back(0); break;
            default: ++entry_counts.back(); break;
        }
    });

    document.byte_order_mark = mark;
    document.head.reserve(head_lines);
    document.sections.reserve(entry_counts.size() + 1);
    walk(lines, mark, [&](line_role role, std::string_view line) {
        switch (role) {
            case line_role::skip: break;
            case line_role::stray: document.head.push_back(line); break;
            case line_role::comment_section:
            case line_role::header: {
                ini_section& section = document.sections.emplace_back();
                if (role == line_role::header) {
                    section.name = line.substr(1, line.size() - 2);
                } else {
                    section.name = line;
                    section.form = ini_section_form::comment;
                }
                section.entries.reserve(entry_counts[document.sections.size() - 1] + 1);
                break;
            }
            default: document.sections.back().entries.push_back(make_entry(role, line)); break;
        }
    });
}

void clear_model(ini_document& document) {
    document.head = {};
    document.sections = {};
    document.byte_order_mark = false;
    document.written.clear();
}

}  // namespace

void ini_parse_bytes(ini_document& document, std::string bytes) {
    clear_model(document);
    document.text = std::make_unique<std::string>(std::move(bytes));
    const std::string_view text = *document.text;
    build_model(document, [text](auto&& line) { for_each_line(text, line); });
}

void ini_parse_lines(ini_document& document, const std::vector<std::string_view>& lines) {
    std::size_t total = 0;
    for (std::string_view line : lines) total += line.size();
    auto text = std::make_unique<std::string>();
    text->reserve(total);
    for (std::string_view line : lines) text->append(line);

    clear_model(document);
    document.text = std::move(text);
    const std::string_view joined = *document.text;
    build_model(document, [&lines, joined](auto&& line) {
        std::size_t at = 0;
        for (std::string_view given : lines) {
            line(joined.substr(at, given.size()));
            at += given.size();
        }
    });
}

ini_document ini_open_bytes(std::string_view bytes, std::string path) {
    ini_document document;
    document.path = std::move(path);
    ini_parse_bytes(document, std::string(bytes));
    return document;
}

/*
 * Reads, searches, changes and saves INI text through one ini_model. ini_parse sets a byte order
 * mark aside, cuts the rest with ini_split, trims each line and files it under the section open at
 * that point. ini_write looks names up with the two find functions and changes sections alone;
 * head and lines keep what the parse gave them. ini_render works from the mark, head and sections,
 * so blank input lines are dropped and separators made anew.
 */
#include "ini_model.h"

namespace model {

std::vector<std::string_view> ini_split(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0, i = 0;
    while (i < bytes.size()) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            lines.push_back(bytes.substr(start, i - start));
            // CR LF counts as one terminator, so "a", CR, LF, "b" gives two lines and no empty one
            // between; the length is tested before the next byte is read.
            i += bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

// The result is a view into the caller's bytes, which must outlive it. The cast to unsigned keeps
// bytes from 0x80 up, as in UTF-8 text, from comparing as negative and being trimmed where char is
// signed.
std::string_view ini_trim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
    return text;
}

bool ini_same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

ini_model ini_parse(std::string_view bytes) {
    ini_model m;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        m.byte_order_mark = true;
        bytes.remove_prefix(3);
    }
    for (std::string_view raw : ini_split(bytes)) {
        ini_line line{ini_line_role::blank, std::string(ini_trim(raw)), {}, {}};
        const std::string& t = line.trimmed;
        const bool any_section = !m.sections.empty();
        if (t.empty()) {
        } else if (t[0] == ';' && !any_section) {
            line.role = ini_line_role::comment_section;
            // A comment ahead of any section opens a section of its own, named by the whole line.
            // Later lines become its entries until a header comes: after "; x", the line "a=1" is
            // an entry and no head line.
            m.sections.push_back({t, true, {}});
        } else if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            line.role = ini_line_role::header;
            m.sections.push_back({t.substr(1, t.size() - 2), false, {}});
        } else if (!any_section) {
            line.role = ini_line_role::head;
            m.head.push_back(t);
        } else {
            auto& entries = m.sections.back().entries;
            if (t[0] == ';') {
                line.role = ini_line_role::comment_entry;
                line.name = t;
            } else if (const auto eq = t.find('='); eq != std::string::npos) {
                line.role = ini_line_role::pair;
                // The first equals sign splits, so "a = b = c" gives name "a" and value "b = c".
                line.name = ini_trim(std::string_view(t).substr(0, eq));
                line.value = ini_trim(std::string_view(t).substr(eq + 1));
            } else {
                line.role = ini_line_role::bare;
                line.value = t;
            }
            line.entry = static_cast<int>(entries.size());
            entries.push_back({line.name, line.value, line.role});
        }
        // Taken after any new section was added, so a header gets its own section's index; lines
        // kept before the first section get -1.
        line.section = static_cast<int>(m.sections.size()) - 1;
        m.lines.push_back(std::move(line));
    }
    return m;
}

namespace {
// Bare entries have an empty name and comment entries hold their text there, so refusing both
// forms keeps searches to the names of pairs and headers.
bool findable(std::string_view name) { return !name.empty() && name[0] != ';'; }
}  // namespace

int ini_find_section(const ini_model& m, std::string_view name) {
    if (!findable(name)) return -1;
    for (std::size_t i = 0; i < m.sections.size(); ++i)
        if (ini_same(m.sections[i].name, name)) return static_cast<int>(i);
    return -1;
}

int ini_find_entry(const ini_model_section& s, std::string_view name) {
    if (!findable(name)) return -1;
    for (std::size_t i = 0; i < s.entries.size(); ++i)
        if (ini_same(s.entries[i].name, name)) return static_cast<int>(i);
    return -1;
}

std::string ini_unquote(std::string_view value) {
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return std::string(value.substr(1, value.size() - 2));
    return std::string(value);
}

}  // namespace model

namespace model {

void ini_write(ini_model& m, std::string_view section, std::string_view name, std::string_view value) {
    int s = ini_find_section(m, section);
    if (s < 0) {
        m.sections.push_back({std::string(section), false, {}});
        s = static_cast<int>(m.sections.size()) - 1;
    }
    // Bound only after a section may have been added, since push_back can move the sections and
    // leave an earlier reference dangling.
    auto& entries = m.sections[s].entries;
    const int e = ini_find_entry(m.sections[s], name);
    if (e >= 0)
        entries[e].value = value;
    else
        entries.push_back({std::string(name), std::string(value), ini_line_role::pair});
}

std::string ini_render(const ini_model& m) {
    std::string out;
    if (m.byte_order_mark)
        out += "\xEF\xBB\xBF";
    else if (!m.head.empty() && (m.head[0].compare(0, 3, "\xEF\xBB\xBF") == 0 ||
                                 m.head[0].compare(0, 2, "\xFF\xFE") == 0 ||
                                 m.head[0].compare(0, 2, "\xFE\xFF") == 0))
        out += "\r\n";  // so that the next read takes the line for no mark
    for (const auto& line : m.head) out += line + "\r\n";
    for (std::size_t i = 0; i < m.sections.size(); ++i) {
        const auto& s = m.sections[i];
        out += s.comment ? s.name : "[" + s.name + "]";
        out += "\r\n";
        for (const auto& e : s.entries) {
            if (e.role == ini_line_role::pair)
                out += e.name + "=" + e.value;
            else
                out += e.role == ini_line_role::comment_entry ? e.name : e.value;
            out += "\r\n";
        }
        // A blank line parts two sections, but none follows a comment section, so a comment stays
        // directly above the header after it.
        if (i + 1 < m.sections.size() && !s.comment) out += "\r\n";
    }
    return out;
}

}  // namespace model

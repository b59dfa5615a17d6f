// The configuration file's rules, restated on their own: how bytes become
// lines, lines become sections and entries, and how names are found. Used
// to say what a document must hold and which line a write replaces.
//
// As the tool is built: a UTF-8 mark at the head of the file is set aside
// and kept; lines before the first section that are no comment are kept at
// the head; a file without a mark whose first kept line begins with the
// bytes of a mark (UTF-8, or UTF-16 in either order) is saved with an empty
// line first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace model {

enum class ini_line_role { blank, head, comment_section, header, comment_entry, pair, bare };

struct ini_line {
    ini_line_role role;
    std::string trimmed;
    std::string name, value;  // as the model holds them
    int section = -1;         // index of the section it opens or belongs to
    int entry = -1;           // index of the entry within that section
};

struct ini_model_entry {
    std::string name, value;
    ini_line_role role;  // comment_entry, pair or bare
};

struct ini_model_section {
    std::string name;
    bool comment = false;
    std::vector<ini_model_entry> entries;
};

struct ini_model {
    bool byte_order_mark = false;
    std::vector<std::string> head;
    std::vector<ini_model_section> sections;
    std::vector<ini_line> lines;  // every input line, classified
};

std::vector<std::string_view> ini_split(std::string_view bytes);
std::string_view ini_trim(std::string_view text);
bool ini_same(std::string_view a, std::string_view b);
ini_model ini_parse(std::string_view bytes);

// -1 when nothing is found.
int ini_find_section(const ini_model& m, std::string_view name);
int ini_find_entry(const ini_model_section& s, std::string_view name);
// What a read gives for a stored value: without one enclosing pair of quotes.
std::string ini_unquote(std::string_view value);

}  // namespace model

namespace model {

// The model after writing value into section/name, as a write must leave it.
void ini_write(ini_model& m, std::string_view section, std::string_view name, std::string_view value);
// The bytes a save of the model writes.
std::string ini_render(const ini_model& m);

}  // namespace model

// The INI document: one configuration file as an ordered model of sections
// and entries, read once, looked up by name, changed one entry at a time and
// written back whole. Texts are byte strings; letter case means the ASCII
// letters only.
#pragma once

#include "file_ops.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class ini_entry_form : unsigned char {
    pair,     // name "=" value
    comment,  // a line beginning with ";": name is the line, value empty
    bare,     // a line without "=": name empty, value is the line
};

struct ini_entry {
    std::string name;
    std::string value;
    ini_entry_form form = ini_entry_form::pair;

    bool operator==(const ini_entry&) const = default;
};

enum class ini_section_form : unsigned char {
    header,   // "[" name "]"
    comment,  // a comment line at the head of the file: name is the line
};

struct ini_section {
    std::string name;
    ini_section_form form = ini_section_form::header;
    std::vector<ini_entry> entries;

    bool operator==(const ini_section&) const = default;
};

// What ini_open found on disk and the file layer it goes through, for the
// save; kept in file_replace.h's terms, out of the model.
struct ini_file;

struct ini_document {
    std::string path;                 // the file every write replaces
    bool byte_order_mark = false;     // a UTF-8 mark led the file (kept)
    std::vector<std::string> head;    // lines before any section (kept)
    std::vector<ini_section> sections;
    std::shared_ptr<ini_file> file;   // shared by copies of the document
};

// Loads the file at path when a file is there, else an empty document;
// never creates it. Raises failure_kind::file_open when the file is there
// but cannot be read, failure_kind::utf16_text when it begins with a UTF-16
// byte-order mark.
ini_document ini_open(std::string path, const file_ops& files = platform_file_ops());

// Clears the model and builds it from the lines of text.
void ini_parse_lines(ini_document& document, std::string_view text);

// First match by same_text; an empty name or one beginning with ";" finds
// nothing. Null when nothing matches.
const ini_section* ini_find_section(const ini_document& document, std::string_view name);
const ini_entry* ini_find_entry(const ini_section& section, std::string_view name);

// The value without one matching pair of enclosing quotes; fallback when the
// section or the entry is missing.
std::string ini_read_text(const ini_document& document, std::string_view section,
                          std::string_view name, std::string_view fallback);

// parse_int32 of ini_read_text; fallback when missing or not a number.
std::int32_t ini_read_int(const ini_document& document, std::string_view section,
                          std::string_view name, std::int32_t fallback);

// Sets the first matching entry, else appends one (and its section when
// missing), then ini_save.
void ini_write_text(ini_document& document, std::string_view section,
                    std::string_view name, std::string_view value);
void ini_write_int(ini_document& document, std::string_view section,
                   std::string_view name, std::int32_t value);

// The bytes ini_save writes for the model: every line ended by CR LF.
std::string ini_render(const ini_document& document);

// Writes ini_render to the file (write_whole_file), then parses what was
// written, so that the model is what the file holds. Raises
// failure_kind::file_create or failure_kind::stream_write; the file is then
// as it was and the model keeps the change.
void ini_save(ini_document& document);

// The INI document: one configuration file as an ordered model of sections
// and entries, read once, looked up by name, changed one entry at a time and
// written back whole. Texts are byte strings; letter case means the ASCII
// letters only.
//
// The document keeps the file's text once; every kept line is one record of
// where its parts stand in that text. A line a write sets or adds owns its
// new text until the save makes the written file the document's text.
#pragma once

#include "file_ops.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Where a part of a line stands in the document's text (or in the line's own
// text, once a write set it).
struct ini_span {
    std::uint32_t at = 0;
    std::uint32_t size = 0;
};

enum class ini_entry_form : unsigned char {
    pair,     // name "=" value
    comment,  // a line beginning with ";": name is the line, value empty
    bare,     // a line without "=": name empty, value is the line
};

struct ini_entry {
    ini_span line;             // trimmed
    std::uint32_t equals = 0;  // where "=" stands in a pair's line
    ini_entry_form form = ini_entry_form::pair;
    std::unique_ptr<std::string> own;  // name "=" value, for a pair a write set
};

enum class ini_section_form : unsigned char {
    header,   // "[" name "]"
    comment,  // a comment line at the head of the file: name is the line
};

struct ini_section {
    ini_span name;
    ini_section_form form = ini_section_form::header;
    std::unique_ptr<std::string> own;  // the name of a section a write added
    std::vector<ini_entry> entries;
};

// What ini_open found on disk and the file layer it goes through, for the
// save; kept in file_replace.h's terms, out of the model.
struct ini_file;

struct ini_document {
    std::string path;                 // the file every write replaces
    std::string text;                 // the file's bytes, as read or last written
    bool byte_order_mark = false;     // a UTF-8 mark led the file (kept)
    std::vector<ini_span> head;       // lines before any section (kept)
    std::vector<ini_section> sections;
    std::shared_ptr<ini_file> file;
};

// Loads the file at path when a file is there, else an empty document;
// never creates it. Raises failure_kind::file_open when the file is there
// but cannot be read, failure_kind::utf16_text when it begins with a UTF-16
// byte-order mark.
ini_document ini_open(std::string path, file_ops& files = platform_file_ops());

// Whether ini_open found a file at the path.
bool ini_file_found(const ini_document& document);

// Makes text the document's text and builds the model from its lines.
void ini_parse_lines(ini_document& document, std::string text);

// The texts of the model.
std::string_view ini_text(const ini_document& document, ini_span span);
std::string_view ini_line(const ini_document& document, const ini_entry& entry);
std::string_view ini_name(const ini_document& document, const ini_section& section);
std::string_view ini_name(const ini_document& document, const ini_entry& entry);
std::string_view ini_value(const ini_document& document, const ini_entry& entry);

// First match by same_text; an empty name or one beginning with ";" finds
// nothing. Null when nothing matches.
const ini_section* ini_find_section(const ini_document& document, std::string_view name);
const ini_entry* ini_find_entry(const ini_document& document, const ini_section& section,
                                std::string_view name);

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

// Writes ini_render to the file (write_whole_file), then reads the model
// from what was written, so that the model is what the file holds. Raises
// failure_kind::file_create or failure_kind::stream_write; the file is then
// as it was and the model keeps the change.
void ini_save(ini_document& document);

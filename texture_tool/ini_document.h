// The INI document: one configuration file as an ordered model of sections
// and entries, read once, looked up by name, changed one entry at a time and
// written back whole.
//
// Texts are byte strings. Names and values in the model are views into
// storage the document owns (the bytes last parsed, and the texts given to
// writes since), so the file is held in memory once, and the model of a
// configuration file is about as large again. The entries of all
// sections lie in one store, in file order, each section viewing its own
// run of it. Views stay valid while the document lives, also when it is
// moved; it cannot be copied. Every write replaces the file at once through
// a temporary file in the same folder, so a failure part way leaves the
// original as it was.
//
// The model is changed through ini_write_text (or the append functions
// below) and the parses; a caller that changes its records by hand must
// clear round_trips, so that the next save reads back what it wrote.
#pragma once

#include "file_ops.h"
#include "ini_store.h"
#include "ini_text.h"
#include "parse_int32.h"

#include <cstdint>
#include <forward_list>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class ini_entry_form : unsigned char {
    pair,     // name "=" value
    comment,  // a line beginning with ";": name is the line, value empty
    bare,     // a line without "=": name empty, value is the line
};

// The name and the value lie in one run of bytes, the value after the name
// (as on the line), so an entry keeps one pointer and three sizes: 24 bytes
// where a pointer has 8, against 40 for two views. Hence a line of the model
// is at most 4 GiB long.
struct ini_entry {
    const char* text = nullptr;  // where the name starts
    std::uint32_t name_size = 0;
    std::uint32_t value_at = 0;  // from text
    std::uint32_t value_size = 0;
    ini_entry_form form = ini_entry_form::pair;

    std::string_view name() const { return {text, name_size}; }
    std::string_view value() const { return {text + value_at, value_size}; }
};

// An entry of the two texts, which must lie in one run of bytes, the value
// not before the name. Raises std::length_error past the 4 GiB limit.
inline ini_entry ini_entry_of(std::string_view name, std::string_view value, ini_entry_form form) {
    const std::size_t value_at = static_cast<std::size_t>(value.data() - name.data());
    if constexpr (sizeof(std::size_t) > sizeof(std::uint32_t)) {
        constexpr std::size_t limit = 0xFFFFFFFFu;
        if (name.size() > limit || value_at > limit || value.size() > limit) {
            throw std::length_error("INI line over 4 GiB");
        }
    }
    return {name.data(), static_cast<std::uint32_t>(name.size()), static_cast<std::uint32_t>(value_at),
            static_cast<std::uint32_t>(value.size()), form};
}

enum class ini_section_form : unsigned char {
    header,   // "[" name "]"
    comment,  // a comment line at the head of the file: name is the line
};

struct ini_section {
    std::string_view name;
    std::span<ini_entry> entries;  // this section's run of the document's entry store
    ini_section_form form = ini_section_form::header;
};

struct ini_document {
    std::string path;                   // the file every write replaces
    std::vector<std::string_view> head; // lines before any section (kept)
    ini_store<ini_section> sections;
    ini_store<ini_entry> entries;       // of every section, in file order
    bool byte_order_mark = false;       // a UTF-8 mark led the file (kept)
    const file_ops* files = &platform_file_ops();

    // A parse of the bytes ini_render gives is known to be this very model:
    // set by a parse of bytes, kept by writes whose texts a line carries as
    // they are. ini_save then writes the model without parsing it again.
    bool round_trips = false;

    // What the views point into.
    ini_store<char> text;                    // the bytes last parsed
    std::forward_list<std::string> written;  // texts of writes since then
};

// Loads the file at path when a file is there, else an empty document;
// never creates it. Raises failure_kind::file_open when the file is there
// but cannot be read.
ini_document ini_open(std::string path);
ini_document ini_open(std::string path, const file_ops& files);

// A document parsed from bytes in memory, as if read from a file at path.
ini_document ini_open_bytes(std::string_view bytes, std::string path = {});

// Clears the model and builds it from lines (copied into the document).
// A given line may hold line breaks, so round_trips ends up false.
void ini_parse_lines(ini_document& document, const std::vector<std::string_view>& lines);

// Clears the model and builds it from the lines of bytes, which the
// document takes over.
void ini_parse_bytes(ini_document& document, ini_store<char> bytes);

// First match by same_text; an empty name or one beginning with ";" finds
// nothing. Null when nothing matches.
ini_section* ini_find_section(ini_document& document, std::string_view name);
const ini_section* ini_find_section(const ini_document& document, std::string_view name);
ini_entry* ini_find_entry(ini_section& section, std::string_view name);
const ini_entry* ini_find_entry(const ini_section& section, std::string_view name);

// The value without one matching pair of enclosing quotes; fallback when the
// section or the entry is missing.
std::string ini_read_text(const ini_document& document, std::string_view section,
                          std::string_view name, std::string_view fallback);

// parse_int32 of ini_read_text; fallback when missing or not a number.
std::int32_t ini_read_int(const ini_document& document, std::string_view section,
                          std::string_view name, std::int32_t fallback);

// Sets the first matching entry, else appends one (and its section when
// missing), then ini_save. Texts are stored as given; after the save the
// model is what the file holds.
void ini_write_text(ini_document& document, std::string_view section,
                    std::string_view name, std::string_view value);
void ini_write_int(ini_document& document, std::string_view section,
                   std::string_view name, std::int32_t value);

// Appends a header section, or an entry at the end of section (one of the
// document's), keeping the entry store in file order. The texts must be
// storage the document owns. The first may move the sections, the second
// the entries: pointers to them taken before are no longer valid, but for
// the result (and the section given).
ini_section& ini_append_section(ini_document& document, std::string_view name);
ini_entry& ini_append_entry(ini_document& document, ini_section& section, const ini_entry& entry);

// The bytes ini_save writes for the model: every line ended by CR LF.
std::string ini_render(const ini_document& document);
// The same, in a store that ini_parse_bytes can take over.
ini_store<char> ini_render_store(const ini_document& document);

// The same bytes in pieces of chunk_size (the last one shorter), each
// handed to write; stops at the first piece write refuses. True when every
// piece was taken.
bool ini_render_in_chunks(const ini_document& document, std::size_t chunk_size,
                          const std::function<bool(std::string_view)>& write);

// Replaces the file with ini_render and leaves the model as a parse of what
// was written gives it (parsing it again unless round_trips). Raises failure_kind::file_create when the file cannot be created
// or replaced, failure_kind::stream_write when the bytes cannot all be
// written; the file is then untouched and the model keeps the change.
void ini_save(ini_document& document);

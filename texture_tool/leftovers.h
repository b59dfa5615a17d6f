// What earlier runs of the program left beside a file: the temporary files
// of replacements that were cut off (the program killed, the power gone
// between its steps) and backups that could not be removed. They carry the
// program's own names, "<file>.<run>.<attempt>.tmp": within one run the new
// text takes the first free attempt, the backup of the former text a later
// one.
#pragma once

#include "file_ops.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class leftover_text : unsigned char {
    empty,         // nothing in it
    same_as_file,  // byte for byte what the file holds now
    whole,         // a text that ends with a complete line
    cut,           // it ends in the middle of a line, as a write that was cut off does
    unreadable,
};

struct leftover {
    std::string path;
    std::uint32_t run = 0;      // the process that made it
    std::uint32_t attempt = 0;  // the order of its name within that run
    std::uint64_t size = 0;
    leftover_text holds = leftover_text::whole;
};

// Whether the rest of a name after the file's own ("." run "." attempt
// ".tmp", the numbers in lower-case hexadecimal) is one the program makes;
// the run and the attempt when it is.
bool leftover_name(std::string_view rest, std::uint32_t& run, std::uint32_t& attempt);

// The program's files beside path, in the order of their runs and attempts,
// each told by what it holds against current, the file's bytes (none when
// the file is missing).
std::vector<leftover> find_leftovers(file_ops& files, const std::string& path,
                                     const std::optional<std::string_view>& current);

// With the file missing: the leftover that surely holds a whole text of the
// user's file, when exactly one does. That is the former text of a run cut
// off between the two steps of its replacement (its backup, beside its new
// text) where every other text is cut; or the one text there is, if whole.
std::optional<std::size_t> text_to_restore(const std::vector<leftover>& found);

// Whether a leftover is a text worth keeping: not empty, not a copy.
bool holds_own_text(const leftover& found);

// The line the run writes of a leftover: what it holds and what was done.
enum class leftover_fate : unsigned char { kept, removed, restored };
std::string leftover_line(const leftover& found, leftover_fate fate, std::string_view file_name);

// How the report names a leftover: its name in quotes and what it holds.
std::string leftover_summary(const leftover& found);

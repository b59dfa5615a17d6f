// Reading a whole file and replacing it, through file_ops, so that the
// user's file stays what it was: its links, names, protection and
// attributes are kept, it is never left missing or cut short, and a file
// that changed since it was read is not replaced.
#pragma once

#include "file_ops.h"

#include <optional>
#include <string>
#include <string_view>

// What a read found at a path, for the write that follows it.
struct file_origin {
    bool present = false;
    std::string final_path;  // the file itself, links resolved
    file_facts facts;
};

// All bytes of the file at path, read at once into a buffer of the file's
// length (in chunks that double from there should it have grown); none when no file is there (a
// directory counts as none). Raises failure_kind::file_open when a file is
// there but cannot be read.
std::optional<std::string> read_whole_file(file_ops& files, const std::string& path, file_origin& origin);

// Puts bytes into the file that origin describes, or creates it when origin found none; origin then describes the
// file as written. A present file is replaced through a temporary file and
// a backup name in its own folder; it is written in place where that would
// not keep it what it is (more than one name, a protection a new file
// cannot carry, a folder that takes no new file). A short hold by another
// program on any of the files is waited out for about two seconds, and a
// replacement still refused then is written in place. Raises
// failure_kind::file_create when the file cannot be created, is held by
// another process or changed since it was read (then marked
// changed_meanwhile: written, replaced or created by another program), and
// failure_kind::stream_write when the bytes cannot all be written; the file
// is then as it was and no temporary file is left. Two exceptions: when
// the system moved the file to the backup name and it cannot be moved back,
// the new text is put at the name, and the report names the file that
// keeps the old text (marked former_text_elsewhere); a file written in
// place whose former bytes cannot be put back, or that does not close
// after the new ones, may hold part of the new text (marked
// written_in_part).
void write_whole_file(file_ops& files, const std::string& path, file_origin& origin,
                      std::string_view bytes);

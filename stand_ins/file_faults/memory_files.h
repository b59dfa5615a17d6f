// A file system in memory behind the INI document's file operations. Faults
// are planted by wrapping it in the fault layer (file_faults.h).
#pragma once

#include <map>
#include <set>
#include <string>

#include "file_ops.h"

struct memory_files {
    std::map<std::string, std::string> files;
    std::set<std::string> directories;
    std::set<std::string> read_only;  // no exclusive open, no replacement
    std::map<std::string, unsigned long> versions;  // counts the writes of each file

    file_ops ops();

    struct open_file {
        std::string path;
        std::string snapshot;  // for reading
        std::size_t position = 0;
        bool writing = false;
    };
    std::map<file_id, open_file> open;
    file_id next_handle = 100;
};

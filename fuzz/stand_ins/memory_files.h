// A file system in memory behind the INI document's file operations, with
// a fault that can be planted at any operation: the chosen operation fails
// (a write writes half its bytes), everything before and after it works.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "file_ops.h"

struct memory_files {
    std::map<std::string, std::string> files;
    std::set<std::string> directories;
    std::set<std::string> read_only;  // no exclusive open, no replacement
    std::map<std::string, unsigned long> versions;  // counts the writes of each file
    // What size() tells of an open file: the truth plus this error, or -1
    // (unknown) when size_unknown is set. Only a hint to the reader.
    long long size_error = 0;
    bool size_unknown = false;

    // Operation number (from 0, counting every operation but probe) that fails.
    long fail_at = -1;
    long operations = 0;
    std::vector<std::string> trace;  // operation names, in order

    file_ops ops();

    struct open_file {
        std::string path;
        std::string snapshot;  // for reading
        std::size_t position = 0;
        bool writing = false;
    };
    std::map<file_id, open_file> open;
    file_id next_handle = 100;

    bool fault(const char* operation);  // true when this operation is the one to fail
};

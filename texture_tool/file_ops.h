// The primitive file operations the INI document needs, as one record of
// function pointers, so that tests can wrap them (fail at a chosen step,
// write short at a chosen offset). platform_file_ops() is the real file
// system: Win32 in the Windows build, POSIX natively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class path_kind : unsigned char { absent, file, directory };

using file_id = std::intptr_t;
inline constexpr file_id no_file = -1;

struct file_ops {
    void* context;  // handed to every operation as is
    path_kind (*probe)(void* context, const std::string& path);
    // An existing file for reading; others may read it meanwhile, none write.
    file_id (*open_read)(void* context, const std::string& path);
    // An existing file for reading and writing, shared with nobody, left
    // unchanged; fails for a read-only file and one another process holds.
    file_id (*open_exclusive)(void* context, const std::string& path);
    // A new file for reading and writing, shared with nobody; fails when
    // something is already there.
    file_id (*create_new)(void* context, const std::string& path);
    // Bytes read, 0 at the end, negative on an error.
    std::int64_t (*read)(void* context, file_id file, char* buffer, std::size_t size);
    // The file's size in bytes now, negative when unknown. Only a hint of
    // how much room the reads will want: reading goes on until the end.
    std::int64_t (*size)(void* context, file_id file);
    // Bytes written; fewer than size means the write failed.
    std::size_t (*write)(void* context, file_id file, const char* bytes, std::size_t size);
    bool (*flush)(void* context, file_id file);  // to the disk
    bool (*close)(void* context, file_id file);
    // Puts the file `from` in place of `to` in one step; `to` keeps its
    // attributes (its permissions on POSIX). `to` may be absent.
    bool (*replace)(void* context, const std::string& from, const std::string& to);
    bool (*remove)(void* context, const std::string& path);
};

const file_ops& platform_file_ops();

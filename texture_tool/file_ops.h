// The primitive file operations the INI document needs, as one record of
// function pointers, so that tests can wrap them (fail at a chosen step,
// write short at a chosen offset). platform_file_ops() is the real file
// system: Win32 in the Windows build, POSIX natively. Paths are texts as
// wide_text.h describes them; the Win32 layer hands them to the wide calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class path_kind : unsigned char { absent, file, directory };

using file_id = std::intptr_t;
inline constexpr file_id no_file = -1;
// What an open gives instead of a file when another program has the file
// open for now in a way that excludes this open (a scanner, a backup or
// sync program reading it); trying again later may succeed.
inline constexpr file_id file_held = -2;

// What tells one state of a file from another: which file it is, how long,
// when it was last written, and how many names it has.
struct file_facts {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::uint64_t size = 0;
    std::uint64_t written = 0;
    std::uint32_t names = 1;

    bool same_state(const file_facts& other) const {
        return volume == other.volume && index == other.index && size == other.size &&
               written == other.written;
    }
};

enum class replace_result : unsigned char {
    replaced,         // the target holds the new file, its old file is at the backup name
    target_kept,      // nothing moved: the target is as it was
    target_at_backup, // the old file is at the backup name only; the target name is free
    held,             // another program has one of the files open for now; nothing moved
};

// The Windows errors of a failed ReplaceFile that say where the files are,
// and those of another program holding one of them open.
namespace replace_error {
inline constexpr std::uint32_t access_denied = 5;              // ERROR_ACCESS_DENIED
inline constexpr std::uint32_t sharing_violation = 32;         // ERROR_SHARING_VIOLATION
inline constexpr std::uint32_t lock_violation = 33;            // ERROR_LOCK_VIOLATION
inline constexpr std::uint32_t unable_to_remove_replaced = 1175;   // neither file moved
inline constexpr std::uint32_t unable_to_move_replacement = 1176;  // the target kept its name
inline constexpr std::uint32_t unable_to_move_replacement_2 = 1177;  // the target is at the backup name
}  // namespace replace_error

// Any other error (a share that refuses a step of the merge, say) leaves
// both files at their names, as documented.
constexpr replace_result replace_result_of(std::uint32_t error) {
    switch (error) {
        case replace_error::unable_to_move_replacement_2:
            return replace_result::target_at_backup;
        case replace_error::sharing_violation:
        case replace_error::lock_violation:
        case replace_error::access_denied:
            return replace_result::held;
        default:
            return replace_result::target_kept;
    }
}

struct file_ops {
    void* context;  // handed to every operation as is
    path_kind (*probe)(void* context, const std::string& path);
    // The opens give file_held while another program's open excludes them.
    // An existing file for reading; others may read it meanwhile, none write.
    file_id (*open_read)(void* context, const std::string& path);
    // An existing file for reading and writing, shared with nobody, left
    // unchanged; fails for a read-only file and one another process holds.
    file_id (*open_exclusive)(void* context, const std::string& path);
    // An existing file for reading, shared for reading and deleting only:
    // while it is open nobody else can write it, but it can be renamed.
    file_id (*open_guard)(void* context, const std::string& path);
    // A new file for reading and writing, shared with nobody; fails when
    // something is already there.
    file_id (*create_new)(void* context, const std::string& path);
    // Bytes read, 0 at the end, negative on an error.
    std::int64_t (*read)(void* context, file_id file, char* buffer, std::size_t size);
    bool (*facts)(void* context, file_id file, file_facts& out);
    // The path the file is finally reached by, links resolved; empty when
    // the system cannot tell.
    std::string (*final_path)(void* context, file_id file);
    // Bytes written at offset; fewer than size means the write failed.
    std::size_t (*write_at)(void* context, file_id file, std::uint64_t offset, const char* bytes,
                            std::size_t size);
    bool (*set_size)(void* context, file_id file, std::uint64_t size);
    bool (*flush)(void* context, file_id file);  // to the disk
    bool (*close)(void* context, file_id file);
    // Gives the closed file `temporary` the attributes and protection of
    // `target`; false when its protection cannot be made the same.
    bool (*adopt_protection)(void* context, const std::string& temporary, const std::string& target);
    // Puts the closed file `replacement` at `target`, keeping the target's
    // identity where the system can, the old file moved to `backup`.
    replace_result (*replace)(void* context, const std::string& target, const std::string& replacement,
                              const std::string& backup);
    // Renames a file to a name that nothing holds.
    bool (*move)(void* context, const std::string& from, const std::string& to);
    // False when the name is still there; a name another program holds open
    // with deletion shared goes when that program closes it.
    bool (*remove)(void* context, const std::string& path);
    std::uint32_t (*process_number)(void* context);
    void (*pause)(void* context, unsigned milliseconds);
};

const file_ops& platform_file_ops();

// The primitive file operations the INI document needs, as one interface,
// so that tests can stand in for them or wrap them (fail at a chosen step,
// write short at a chosen offset). platform_file_ops() is the real file
// system: Win32 in the Windows build, POSIX natively. Paths are texts as
// wide_text.h describes them; the Win32 layer hands them to the wide calls.
#pragma once

#include "failure_cause.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

class file_ops {
public:
    virtual path_kind probe(const std::string& path) = 0;
    // The opens give file_held while another program's open excludes them.
    // An existing file for reading; others may read it meanwhile, none write.
    virtual file_id open_read(const std::string& path) = 0;
    // An existing file for reading and writing, shared with nobody, left
    // unchanged; fails for a read-only file and one another process holds.
    virtual file_id open_exclusive(const std::string& path) = 0;
    // An existing file for reading, shared for reading and deleting only:
    // while it is open nobody else can write it, but it can be renamed.
    virtual file_id open_guard(const std::string& path) = 0;
    // A new file for reading and writing, shared with nobody; fails when
    // something is already there.
    virtual file_id create_new(const std::string& path) = 0;
    // Bytes read, 0 at the end, negative on an error.
    virtual std::int64_t read(file_id file, char* buffer, std::size_t size) = 0;
    virtual bool facts(file_id file, file_facts& out) = 0;
    // The path the file is finally reached by, links resolved; empty when
    // the system cannot tell.
    virtual std::string final_path(file_id file) = 0;
    // Bytes written at offset; fewer than size means the write failed.
    virtual std::size_t write_at(file_id file, std::uint64_t offset, const char* bytes, std::size_t size) = 0;
    virtual bool set_size(file_id file, std::uint64_t size) = 0;
    virtual bool flush(file_id file) = 0;  // to the disk
    virtual bool close(file_id file) = 0;
    // Gives the closed file `temporary` the attributes and protection of
    // `target`; false when its protection cannot be made the same.
    virtual bool adopt_protection(const std::string& temporary, const std::string& target) = 0;
    // Puts the closed file `replacement` at `target`, keeping the target's
    // identity where the system can, the old file moved to `backup`.
    virtual replace_result replace(const std::string& target, const std::string& replacement,
                                   const std::string& backup) = 0;
    // Renames a file to a name that nothing holds.
    virtual bool move(const std::string& from, const std::string& to) = 0;
    // False when the name is still there; a name another program holds open
    // with deletion shared goes when that program closes it.
    virtual bool remove(const std::string& path) = 0;
    // Waits, some seconds at most, until no other run of this program works
    // on the file at path, and from then keeps the others waiting until
    // end_turn (or this process ends). no_file when the wait ran out or the
    // system keeps no turns; the others are then not kept out, and only the
    // check that the file is unchanged stands between the runs.
    virtual file_id take_turn(const std::string& path) = 0;
    virtual void end_turn(file_id turn) = 0;
    virtual std::uint32_t process_number() = 0;
    virtual void pause(unsigned milliseconds) = 0;
    // The files in the folder of path whose names begin with its own name
    // and a ".", letter case ignored where the system ignores it, each as
    // path followed by the rest of its name.
    virtual std::vector<std::string> files_named_after(const std::string& path) = 0;
    // Why the last open, create, write or move that failed was refused.
    virtual failure_cause last_refusal() = 0;

protected:
    // Nothing is deleted through the interface; a layer of static storage
    // then needs no destructor run at exit.
    ~file_ops() = default;
};

file_ops& platform_file_ops();

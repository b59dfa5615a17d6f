#include "file_replace.h"

#include "failure_effect.h"
#include "tool_failure.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

constexpr std::size_t first_chunk = 1024;
constexpr unsigned temporary_attempts = 16;
// The pauses between the tries of a step that another program can refuse
// while it has a file open for a moment, as scanners, backup and sync
// programs do with every new file: about two seconds in all.
constexpr unsigned retry_pauses[] = {20, 50, 100, 200, 350, 500, 780};

[[noreturn]] void cannot_open(const std::string& path, failure_cause cause) {
    raise_failure(failure_kind::file_open, "Unable to open file \"" + path + "\"", failure_detail::none, cause);
}

[[noreturn]] void cannot_create(const std::string& path, failure_cause cause) {
    raise_failure(failure_kind::file_create, "Unable to create file \"" + path + "\"", failure_detail::none, cause);
}

// The refusal of a file that another program wrote, replaced or created
// since it was read; the caller may read it again and decide anew.
[[noreturn]] void changed_meanwhile(const std::string& path) {
    raise_failure(failure_kind::file_create, "Unable to create file \"" + path + "\"", failure_detail::changed_meanwhile);
}

[[noreturn]] void write_error(failure_cause cause, failure_detail detail = failure_detail::none) {
    raise_failure(failure_kind::stream_write, "Stream write error", detail, cause);
}

// True once attempt() succeeds, trying again after each pause.
template <class Attempt>
bool patiently(file_ops& files, Attempt attempt) {
    if (attempt()) return true;
    for (unsigned pause : retry_pauses) {
        files.pause(pause);
        if (attempt()) return true;
    }
    return false;
}

// The open, tried again while another program's open excludes it; a hold
// that outlasts the tries gives no file, as any other refusal does.
file_id open_patiently(file_ops& files, file_id (file_ops::*open)(const std::string&), const std::string& path) {
    file_id file = (files.*open)(path);
    for (unsigned pause : retry_pauses) {
        if (file != file_held) break;
        files.pause(pause);
        file = (files.*open)(path);
    }
    return file == file_held ? no_file : file;
}

bool remove_patiently(file_ops& files, const std::string& path) {
    return patiently(files, [&] {
        return files.remove(path) || files.probe(path) == path_kind::absent;
    });
}

bool move_patiently(file_ops& files, const std::string& from, const std::string& to) {
    return patiently(files, [&] { return files.move(from, to); });
}

// Closes the file and removes the path on every way out, unless kept.
class scoped_file {
public:
    scoped_file(file_ops& files, file_id file, std::string path = {})
        : files_(files), file_(file), path_(std::move(path)) {}
    scoped_file(const scoped_file&) = delete;
    scoped_file& operator=(const scoped_file&) = delete;
    ~scoped_file() {
        if (file_ != no_file) files_.close(file_);
        if (!path_.empty()) remove_patiently(files_, path_);
    }
    file_id get() const { return file_; }
    const std::string& path() const { return path_; }
    bool close() { return files_.close(std::exchange(file_, no_file)); }
    void keep() { path_.clear(); }

private:
    file_ops& files_;
    file_id file_;
    std::string path_;
};

bool write_all_at(file_ops& files, file_id file, std::uint64_t offset, std::string_view bytes) {
    return bytes.empty() || files.write_at(file, offset, bytes.data(), bytes.size()) == bytes.size();
}

// What is at path now. A file written where an earlier look found it is
// still reached by the same final path, which is not asked again.
file_origin look_at(file_ops& files, const std::string& path, bool final_path_known) {
    file_origin origin;
    const file_id file = open_patiently(files, &file_ops::open_read, path);
    if (file == no_file) return origin;
    origin.present = files.facts(file, origin.facts);
    if (!final_path_known) origin.final_path = files.final_path(file);
    files.close(file);
    if (origin.final_path.empty()) origin.final_path = path;
    return origin;
}

// The file at target opened for writing, shared with nobody (or, as
// guarded, opened so that nobody else can write it), provided it is still
// the one that was read, as it was. A file gone from its name is no
// change to decide on again: another program may be between the two
// renames of its own replacement (as Wine's ReplaceFile makes them).
file_id open_unchanged(file_ops& files, const std::string& target, const file_origin& origin,
                       const std::string& path, bool guarded = false) {
    const file_id file = open_patiently(files, guarded ? &file_ops::open_guard : &file_ops::open_exclusive, target);
    if (file == no_file) cannot_create(path, files.last_refusal());
    file_facts now;
    const bool told = files.facts(file, now);
    if (!told || !now.same_state(origin.facts)) {
        files.close(file);
        if (told) changed_meanwhile(path);
        cannot_create(path, failure_cause::other);
    }
    return file;
}

std::string hex(std::uint32_t value) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value);
    return text;
}

// Names beside target, after it, the process and an attempt
// ("fsx.CFG.1f4.0.tmp"), so that two runs never share one and a name left
// by an earlier run is passed over.
class temporary_names {
public:
    temporary_names(file_ops& files, const std::string& target)
        : files_(files), stem_(target + "." + hex(files.process_number()) + ".") {}

    // A new file under a free name; none when the folder takes no new file.
    std::optional<std::pair<std::string, file_id>> create() {
        while (std::optional<std::string> name = next()) {
            const file_id file = files_.create_new(*name);
            if (file != no_file) return std::pair{std::move(*name), file};
            if (files_.probe(*name) == path_kind::absent) return std::nullopt;
        }
        return std::nullopt;
    }

    // A name nothing holds.
    std::optional<std::string> free() {
        while (std::optional<std::string> name = next()) {
            if (files_.probe(*name) == path_kind::absent) return name;
        }
        return std::nullopt;
    }

private:
    std::optional<std::string> next() {
        if (attempt_ == temporary_attempts) return std::nullopt;
        return stem_ + hex(attempt_++) + ".tmp";
    }

    file_ops& files_;
    std::string stem_;
    unsigned attempt_ = 0;
};

// All bytes from the start of an open file of the size given; none when a
// read fails. The first read asks for one byte more than the size, so that
// a file of that size takes one read; one that has grown since takes
// further reads, each twice the size of the one before.
std::optional<std::string> read_all(file_ops& files, file_id file, std::uint64_t size) {
    std::string bytes;
    const std::size_t sized = size < bytes.max_size() ? static_cast<std::size_t>(size) + 1 : bytes.max_size();
    for (std::size_t chunk = std::max(first_chunk, sized);; chunk *= 2) {
        const std::size_t at = bytes.size();
        bytes.resize(at + chunk);
        const std::int64_t got = files.read(file, bytes.data() + at, chunk);
        if (got < 0 || static_cast<std::uint64_t>(got) > chunk) return std::nullopt;
        bytes.resize(at + static_cast<std::size_t>(got));
        if (static_cast<std::size_t>(got) < chunk) return bytes;
    }
}

// The bytes go over the file itself, the part beyond its old end first, so
// that a disk without room fails before any old byte is overwritten; on
// any failure the old bytes, read through the same handle first, are put
// back, and once they are, the file counts as the one that was read.
void write_in_place(file_ops& files, const std::string& target, file_origin& origin,
                    std::string_view bytes, const std::string& path) {
    scoped_file file(files, open_unchanged(files, target, origin, path));
    const std::optional<std::string> before = read_all(files, file.get(), origin.facts.size);
    if (!before) cannot_create(path, failure_cause::other);
    const std::size_t common = std::min(bytes.size(), before->size());
    const bool written = write_all_at(files, file.get(), common, bytes.substr(common)) &&
                         write_all_at(files, file.get(), 0, bytes.substr(0, common)) &&
                         files.set_size(file.get(), bytes.size()) &&
                         files.flush(file.get());
    if (!written) {
        const failure_cause cause = files.last_refusal();
        const bool rewritten = write_all_at(files, file.get(), 0, *before);
        const bool cut = files.set_size(file.get(), before->size());
        file_facts restored;
        const bool back = rewritten && cut && files.flush(file.get());
        if (back && files.facts(file.get(), restored)) origin.facts = restored;
        write_error(cause, back ? failure_detail::none : failure_detail::written_in_part);
    }
    if (!file.close()) write_error(files.last_refusal(), failure_detail::written_in_part);
}

// ReplaceFile, tried again while another program holds one of the files
// for a moment. From the last look at the target until the call returns,
// the target is held so that nobody can write it in between; it is let go
// between tries, so that a program that wants to write it is not kept out.
replace_result replace_patiently(file_ops& files, const std::string& target,
                                 const std::string& replacement, const std::string& backup,
                                 const file_origin& origin, const std::string& path) {
    for (std::size_t tried = 0;; ++tried) {
        const file_id guard = open_unchanged(files, target, origin, path, true);
        const replace_result result = files.replace(target, replacement, backup);
        files.close(guard);
        if (result != replace_result::held || tried == std::size(retry_pauses)) return result;
        files.pause(retry_pauses[tried]);
    }
}

// Fills a file just created at path with the bytes, to the disk, and closes
// it; on failure it is removed again.
bool fill_new_file(file_ops& files, file_id created, const std::string& path, std::string_view bytes) {
    scoped_file file(files, created, path);
    if (!write_all_at(files, file.get(), 0, bytes) || !files.flush(file.get()) || !file.close()) {
        return false;
    }
    file.keep();
    return true;
}

// The replacement moved the user's file to the backup name and could not
// put the new one at its name, and the old file cannot be moved back: the
// new text goes to the name instead, so that the file is never missing, and
// the report says where the old text is. Where the name is taken by then,
// another program wrote the file in the gap: the report says so and calls
// neither of this run's texts the file's. Neither text is deleted while it
// is the only copy.
[[noreturn]] void recover_from_backup(file_ops& files, const std::string& target, scoped_file& temporary,
                                      scoped_file& backup, std::string_view bytes, const std::string& path) {
    const std::string start = "Unable to create file \"" + path + "\"";
    const std::string former = backup.path();
    std::string message = start + "; its former text is kept in \"" + former + "\"";
    backup.keep();
    const auto create_at_target = [&] {
        const file_id created = files.create_new(target);
        return created != no_file && fill_new_file(files, created, target, bytes);
    };
    if (move_patiently(files, temporary.path(), target)) {
        temporary.keep();
    } else if (!create_at_target()) {
        const std::string texts = "the text it held when this run read it is kept in \"" + former +
                                  "\", the raised text in \"" + temporary.path() + "\"";
        temporary.keep();
        message = files.probe(target) == path_kind::file
                      ? start + "; another program wrote it meanwhile; " + texts
                      : start + "; it is missing; " + texts;
    }
    raise_failure(failure_kind::file_create, std::move(message), failure_detail::former_text_elsewhere);
}

// True when the file was replaced; false when a replacement cannot keep
// it what it is, or could not be made and left everything as it was (any
// refusal but the one that moves the file away leaves both files at their
// names, so the write in place is safe then).
bool replace_through_temporary(file_ops& files, const std::string& target,
                               const file_origin& origin, std::string_view bytes,
                               const std::string& path) {
    if (origin.facts.names > 1) return false;
    temporary_names names(files, target);
    auto created = names.create();
    if (!created) return false;
    scoped_file temporary(files, created->second, std::move(created->first));
    if (!write_all_at(files, temporary.get(), 0, bytes) || !files.flush(temporary.get()) ||
        !temporary.close()) {
        write_error(files.last_refusal());
    }
    if (!files.adopt_protection(temporary.path(), target)) return false;

    std::optional<std::string> backup_name = names.free();
    if (!backup_name) return false;
    scoped_file backup(files, no_file, std::move(*backup_name));  // the old file, once replaced

    switch (replace_patiently(files, target, temporary.path(), backup.path(), origin, path)) {
        case replace_result::replaced:
            temporary.keep();
            return true;
        case replace_result::target_kept:
        case replace_result::held:
            return false;
        case replace_result::target_at_backup:
            if (move_patiently(files, backup.path(), target)) return false;
            recover_from_backup(files, target, temporary, backup, bytes, path);
    }
    return false;
}

}  // namespace

std::optional<std::string> read_whole_file(file_ops& files, const std::string& path, file_origin& origin) {
    const file_id opened = open_patiently(files, &file_ops::open_read, path);
    if (opened == no_file) {
        // Only a refusal needs telling from an absence.
        const failure_cause cause = files.last_refusal();
        if (files.probe(path) == path_kind::file) cannot_open(path, cause);
        return std::nullopt;
    }
    scoped_file file(files, opened);
    origin = {};
    origin.present = true;
    if (!files.facts(file.get(), origin.facts)) cannot_open(path, failure_cause::other);
    origin.final_path = files.final_path(file.get());
    if (origin.final_path.empty()) origin.final_path = path;
    std::optional<std::string> bytes = read_all(files, file.get(), origin.facts.size);
    if (!bytes) cannot_open(path, failure_cause::other);
    return bytes;
}

void write_whole_file(file_ops& files, const std::string& path, file_origin& origin,
                      std::string_view bytes) {
    if (!origin.present) {
        // Nothing to keep: the file is made at its name, and removed again
        // when it cannot be written whole.
        if (path.empty()) cannot_create(path, failure_cause::other);
        const file_id created = files.create_new(path);
        if (created == no_file) {
            const failure_cause cause = files.last_refusal();
            if (files.probe(path) == path_kind::file) changed_meanwhile(path);
            cannot_create(path, cause);
        }
        if (!fill_new_file(files, created, path, bytes)) write_error(files.last_refusal());
    } else {
        // A file that cannot be written, or has changed, is refused before
        // anything is made beside it.
        files.close(open_unchanged(files, origin.final_path, origin, path));
        if (!replace_through_temporary(files, origin.final_path, origin, bytes, path)) {
            write_in_place(files, origin.final_path, origin, bytes, path);
        }
    }
    origin = look_at(files, origin.present ? origin.final_path : path, origin.present);
}

failure_effect effect_of_failure(failure_kind kind, failure_detail detail, bool writing) {
    if (detail == failure_detail::former_text_elsewhere) return failure_effect::moved_aside;
    if (detail == failure_detail::written_in_part) return failure_effect::unknown;
    const bool own_refusal = kind != failure_kind::out_of_memory && kind != failure_kind::runtime;
    return writing && !own_refusal ? failure_effect::unknown : failure_effect::untouched;
}

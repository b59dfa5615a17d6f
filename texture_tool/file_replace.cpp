#include "file_replace.h"

#include "tool_failure.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

namespace {

constexpr std::size_t first_chunk = 1024;
// The longest path the ANSI file functions take without the "\\?\" form.
constexpr std::size_t longest_plain_path = 259;
constexpr unsigned temporary_attempts = 16;

[[noreturn]] void cannot_open(const std::string& path) {
    raise_failure(failure_kind::file_open, "Unable to open file \"" + path + "\"");
}

[[noreturn]] void cannot_create(const std::string& path) {
    raise_failure(failure_kind::file_create, "Unable to create file \"" + path + "\"");
}

[[noreturn]] void write_error() { raise_failure(failure_kind::stream_write, "Stream write error"); }

// Closes the file and removes the path on every way out, unless kept.
class scoped_file {
public:
    scoped_file(const file_ops& files, file_id file, std::string path = {})
        : files_(files), file_(file), path_(std::move(path)) {}
    scoped_file(const scoped_file&) = delete;
    scoped_file& operator=(const scoped_file&) = delete;
    ~scoped_file() {
        if (file_ != no_file) files_.close(files_.context, file_);
        if (!path_.empty()) files_.remove(files_.context, path_);
    }
    file_id get() const { return file_; }
    const std::string& path() const { return path_; }
    bool close() { return files_.close(files_.context, std::exchange(file_, no_file)); }
    void keep() { path_.clear(); }

private:
    const file_ops& files_;
    file_id file_;
    std::string path_;
};

bool write_all_at(const file_ops& files, file_id file, std::uint64_t offset, std::string_view bytes) {
    return bytes.empty() || files.write_at(files.context, file, offset, bytes.data(), bytes.size()) == bytes.size();
}

file_origin look_at(const file_ops& files, const std::string& path) {
    file_origin origin;
    const file_id file = files.open_read(files.context, path);
    if (file == no_file) return origin;
    origin.present = files.facts(files.context, file, origin.facts);
    origin.final_path = files.final_path(files.context, file);
    files.close(files.context, file);
    if (origin.final_path.empty()) origin.final_path = path;
    return origin;
}

// The file at target opened for writing, shared with nobody, provided it is
// still the one that was read, as it was.
file_id open_unchanged(const file_ops& files, const std::string& target, const file_origin& origin,
                       const std::string& path) {
    const file_id file = files.open_exclusive(files.context, target);
    if (file == no_file) cannot_create(path);
    file_facts now;
    if (!files.facts(files.context, file, now) || !now.same_state(origin.facts)) {
        files.close(files.context, file);
        cannot_create(path);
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

bool plain_length_fits(const std::string& name) {
    return name.rfind("\\\\?\\", 0) == 0 || name.size() <= longest_plain_path;
}

// Names beside target, after it, the process and an attempt
// ("fsx.CFG.1f4.0.tmp"), so that two runs never share one and a name left
// by an earlier run is passed over. None when the name would be too long.
class temporary_names {
public:
    temporary_names(const file_ops& files, const std::string& target)
        : files_(files), stem_(target + "." + hex(files.process_number(files.context)) + ".") {}

    // A new file under a free name; none when the folder takes no new file.
    std::optional<std::pair<std::string, file_id>> create() {
        while (std::optional<std::string> name = next()) {
            const file_id file = files_.create_new(files_.context, *name);
            if (file != no_file) return std::pair{std::move(*name), file};
            if (files_.probe(files_.context, *name) == path_kind::absent) return std::nullopt;
        }
        return std::nullopt;
    }

    // A name nothing holds.
    std::optional<std::string> free() {
        while (std::optional<std::string> name = next()) {
            if (files_.probe(files_.context, *name) == path_kind::absent) return name;
        }
        return std::nullopt;
    }

private:
    std::optional<std::string> next() {
        if (attempt_ == temporary_attempts) return std::nullopt;
        std::string name = stem_ + hex(attempt_++) + ".tmp";
        if (!plain_length_fits(name)) return std::nullopt;
        return name;
    }

    const file_ops& files_;
    std::string stem_;
    unsigned attempt_ = 0;
};

// The bytes go over the file itself, the part beyond its old end first, so
// that a disk without room fails before any old byte is overwritten; on
// any failure the old bytes are put back, and once they are, the file
// counts as the one that was read.
void write_in_place(const file_ops& files, const std::string& target, file_origin& origin,
                    std::string_view bytes, std::string_view before, const std::string& path) {
    scoped_file file(files, open_unchanged(files, target, origin, path));
    const std::size_t common = std::min(bytes.size(), before.size());
    const bool written = write_all_at(files, file.get(), common, bytes.substr(common)) &&
                         write_all_at(files, file.get(), 0, bytes.substr(0, common)) &&
                         files.set_size(files.context, file.get(), bytes.size()) &&
                         files.flush(files.context, file.get());
    if (!written) {
        const bool rewritten = write_all_at(files, file.get(), 0, before);
        const bool cut = files.set_size(files.context, file.get(), before.size());
        file_facts restored;
        if (rewritten && cut && files.flush(files.context, file.get()) &&
            files.facts(files.context, file.get(), restored)) {
            origin.facts = restored;
        }
        write_error();
    }
    if (!file.close()) write_error();
}

// True when the file was replaced; false when a replacement cannot keep
// it what it is, or could not be made and left everything as it was.
bool replace_through_temporary(const file_ops& files, const std::string& target,
                               const file_origin& origin, std::string_view bytes,
                               const std::string& path) {
    if (origin.facts.names > 1) return false;
    temporary_names names(files, target);
    auto created = names.create();
    if (!created) return false;
    scoped_file temporary(files, created->second, std::move(created->first));
    if (!write_all_at(files, temporary.get(), 0, bytes) || !files.flush(files.context, temporary.get()) ||
        !temporary.close()) {
        write_error();
    }
    if (!files.adopt_protection(files.context, temporary.path(), target)) return false;

    std::optional<std::string> backup_name = names.free();
    if (!backup_name) return false;
    scoped_file backup(files, no_file, std::move(*backup_name));  // the old file, once replaced

    files.close(files.context, open_unchanged(files, target, origin, path));
    switch (files.replace(files.context, target, temporary.path(), backup.path())) {
        case replace_result::replaced:
            temporary.keep();
            return true;
        case replace_result::target_kept:
            return false;
        case replace_result::target_at_backup:
            if (files.move(files.context, backup.path(), target)) return false;
            backup.keep();  // it holds the user's file now
            cannot_create(path);
        case replace_result::failed:
            break;
    }
    cannot_create(path);
}

}  // namespace

std::string read_whole_file(const file_ops& files, const std::string& path, file_origin& origin) {
    const file_id opened = files.open_read(files.context, path);
    if (opened == no_file) cannot_open(path);
    scoped_file file(files, opened);
    origin = {};
    origin.present = true;
    if (!files.facts(files.context, file.get(), origin.facts)) cannot_open(path);
    origin.final_path = files.final_path(files.context, file.get());
    if (origin.final_path.empty()) origin.final_path = path;

    std::string bytes;
    std::size_t reserved = 0;
    // A size no memory could hold only costs the hint.
    const std::int64_t told = files.size ? files.size(files.context, file.get()) : -1;
    if (told > 0 && static_cast<std::uint64_t>(told) < bytes.max_size() / 2) {
        try {
            bytes.reserve(static_cast<std::size_t>(told) + 1);
            reserved = bytes.capacity();
        } catch (const std::bad_alloc&) {
        }
    }
    for (std::size_t chunk = first_chunk;; chunk *= 2) {
        const std::size_t at = bytes.size();
        // The last read before the reserved room runs out takes just that
        // room, so that the block grows only for a file that grew.
        const std::size_t want = reserved > at ? std::min(chunk, reserved - at) : chunk;
        bytes.resize(at + want);
        const std::int64_t got = files.read(files.context, file.get(), bytes.data() + at, want);
        if (got < 0 || static_cast<std::uint64_t>(got) > want) cannot_open(path);
        bytes.resize(at + static_cast<std::size_t>(got));
        if (static_cast<std::size_t>(got) < want) break;
    }
    return bytes;
}

void write_whole_file(const file_ops& files, const std::string& path, file_origin& origin,
                      std::string_view bytes, std::string_view before) {
    if (!origin.present) {
        // Nothing to keep: the file is made at its name, and removed again
        // when it cannot be written whole.
        if (path.empty()) cannot_create(path);
        const file_id created = files.create_new(files.context, path);
        if (created == no_file) cannot_create(path);
        scoped_file file(files, created, path);
        if (!write_all_at(files, file.get(), 0, bytes) || !files.flush(files.context, file.get()) ||
            !file.close()) {
            write_error();
        }
        file.keep();
    } else {
        // A file that cannot be written, or has changed, is refused before
        // anything is made beside it.
        files.close(files.context, open_unchanged(files, origin.final_path, origin, path));
        if (!replace_through_temporary(files, origin.final_path, origin, bytes, path)) {
            write_in_place(files, origin.final_path, origin, bytes, before, path);
        }
    }
    origin = look_at(files, origin.present ? origin.final_path : path);
}

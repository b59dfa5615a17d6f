/*
 * Keeps every file as a string in a map keyed by path, and numbers file handles and turns from one
 * rising counter. A read handle carries a copy of the bytes taken when it was opened, while a
 * write handle goes by its path straight to the stored contents. Writes, size changes and
 * replacements raise the path's version, which facts reports beside the size, so a change that
 * keeps the size still shows. Refused calls answer with no_file, false, -1 or 0.
 */
#include "memory_files.h"

#include <algorithm>
#include <cstring>
#include <functional>

path_kind memory_files::probe(const std::string& path) {
    if (directories.count(path)) return path_kind::directory;
    return files.count(path) ? path_kind::file : path_kind::absent;
}

file_id memory_files::open_read(const std::string& path) {
    if (!files.count(path)) return no_file;
    // The contents are copied here, so a write through another handle does not show in this one.
    open[next_handle] = {path, files[path], 0, false};
    return next_handle++;
}

file_id memory_files::open_exclusive(const std::string& path) {
    if (read_only.count(path)) refusal = failure_cause::read_only;
    if (!files.count(path) || read_only.count(path)) return no_file;
    // The snapshot stays empty on a writing handle: a read through it yields 0 bytes, even if the
    // file has contents.
    open[next_handle] = {path, {}, 0, true};
    return next_handle++;
}

file_id memory_files::open_guard(const std::string& path) { return open_read(path); }

file_id memory_files::create_new(const std::string& path) {
    if (files.count(path) || directories.count(path)) return no_file;
    files[path] = {};
    open[next_handle] = {path, {}, 0, true};
    return next_handle++;
}

std::int64_t memory_files::read(file_id file, char* buffer, std::size_t size) {
    if (!open.count(file)) return -1;
    auto& f = open[file];
    // The position never passes the end, so the subtraction cannot wrap: with 10 bytes and
    // position 8, a request for 4 gives 2, and the next gives 0 for end of file.
    const std::size_t n = std::min(size, f.snapshot.size() - f.position);
    std::memcpy(buffer, f.snapshot.data() + f.position, n);
    f.position += n;
    return static_cast<std::int64_t>(n);
}

// A file's state is its name and its bytes: a write changes it.
bool memory_files::facts(file_id file, file_facts& out) {
    if (!open.count(file)) return false;
    const std::string& path = open[file].path;
    out = {};
    // The index comes from the name alone, so it stays the same when replace puts other bytes
    // under that name.
    out.index = std::hash<std::string>{}(path);
    out.size = files[path].size();
    out.written = versions[path];
    return true;
}

std::string memory_files::final_path(file_id file) { return open.count(file) ? open[file].path : std::string(); }

std::size_t memory_files::write_at(file_id file, std::uint64_t offset, const char* bytes, std::size_t size) {
    if (!open.count(file) || !open[file].writing) return 0;
    const std::string& path = open[file].path;
    std::string& contents = files[path];
    // Growing first lets the write start past the end, where string::replace would throw. With 5
    // bytes stored, 4 bytes at offset 8 make the length 12, and bytes 5 to 7 read as zero.
    if (contents.size() < offset + size) contents.resize(offset + size);
    contents.replace(offset, size, bytes, size);
    ++versions[path];
    return size;
}

bool memory_files::set_size(file_id file, std::uint64_t size) {
    if (!open.count(file) || !open[file].writing) return false;
    const std::string& path = open[file].path;
    files[path].resize(size);
    ++versions[path];
    return true;
}

bool memory_files::flush(file_id file) { return open.count(file) > 0; }

bool memory_files::close(file_id file) { return open.erase(file) > 0; }

// No protection is stored here; the answer only tells whether both files exist.
bool memory_files::adopt_protection(const std::string& temporary, const std::string& target) {
    return files.count(temporary) && files.count(target);
}

replace_result memory_files::replace(const std::string& target, const std::string& replacement,
                                     const std::string&) {
    if (!files.count(replacement) || read_only.count(target) || directories.count(target))
        return replace_result::target_kept;
    // The target need not exist beforehand: indexing creates it. The replacement's name goes away
    // in the next step, so the bytes end up under one name.
    files[target] = std::move(files[replacement]);
    files.erase(replacement);
    ++versions[target];
    return replace_result::replaced;
}

bool memory_files::move(const std::string& from, const std::string& to) {
    if (!files.count(from) || files.count(to)) return false;
    files[to] = std::move(files[from]);
    files.erase(from);
    return true;
}

bool memory_files::remove(const std::string& path) { return files.erase(path) > 0; }

file_id memory_files::take_turn(const std::string&) {
    // Sharing the counter with file handles means a turn's number never equals a file's, so close
    // refuses a turn.
    turns.insert(next_handle);
    return next_handle++;
}

void memory_files::end_turn(file_id turn) { turns.erase(turn); }

std::uint32_t memory_files::process_number() { return 0x1f4; }

void memory_files::pause(unsigned) {}

std::vector<std::string> memory_files::files_named_after(const std::string& path) {
    std::vector<std::string> found;
    // The map is sorted, so names with this prefix stand together and the first one without it
    // ends the search. For "a.ini" this finds "a.ini.1" and "a.ini.bak", but neither "a.ini" nor
    // "a.ini2".
    for (auto at = files.upper_bound(path + "."); at != files.end() && at->first.starts_with(path + "."); ++at) {
        found.push_back(at->first);
    }
    return found;
}

failure_cause memory_files::last_refusal() { return refusal; }

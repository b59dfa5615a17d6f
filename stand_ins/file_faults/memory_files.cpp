#include "memory_files.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

memory_files& self(void* context) { return *static_cast<memory_files*>(context); }

path_kind probe(void* c, const std::string& path) {
    auto& m = self(c);
    if (m.directories.count(path)) return path_kind::directory;
    return m.files.count(path) ? path_kind::file : path_kind::absent;
}

file_id open_read(void* c, const std::string& path) {
    auto& m = self(c);
    if (!m.files.count(path)) return no_file;
    m.open[m.next_handle] = {path, m.files[path], 0, false};
    return m.next_handle++;
}

file_id open_exclusive(void* c, const std::string& path) {
    auto& m = self(c);
    if (!m.files.count(path) || m.read_only.count(path)) return no_file;
    m.open[m.next_handle] = {path, {}, 0, true};
    return m.next_handle++;
}

file_id open_guard(void* c, const std::string& path) { return open_read(c, path); }

file_id create_new(void* c, const std::string& path) {
    auto& m = self(c);
    if (m.files.count(path) || m.directories.count(path)) return no_file;
    m.files[path] = {};
    m.open[m.next_handle] = {path, {}, 0, true};
    return m.next_handle++;
}

std::int64_t read(void* c, file_id file, char* buffer, std::size_t size) {
    auto& m = self(c);
    if (!m.open.count(file)) return -1;
    auto& f = m.open[file];
    const std::size_t n = std::min(size, f.snapshot.size() - f.position);
    std::memcpy(buffer, f.snapshot.data() + f.position, n);
    f.position += n;
    return static_cast<std::int64_t>(n);
}

// A file's state is its name and its bytes: a write changes it.
bool facts(void* c, file_id file, file_facts& out) {
    auto& m = self(c);
    if (!m.open.count(file)) return false;
    const std::string& path = m.open[file].path;
    out = {};
    out.index = std::hash<std::string>{}(path);
    out.size = m.files[path].size();
    out.written = m.versions[path];
    return true;
}

std::string final_path(void* c, file_id file) {
    auto& m = self(c);
    return m.open.count(file) ? m.open[file].path : std::string();
}

std::size_t write_at(void* c, file_id file, std::uint64_t offset, const char* bytes, std::size_t size) {
    auto& m = self(c);
    if (!m.open.count(file) || !m.open[file].writing) return 0;
    const std::size_t n = size;
    const std::string& path = m.open[file].path;
    std::string& contents = m.files[path];
    if (contents.size() < offset + n) contents.resize(offset + n);
    contents.replace(offset, n, bytes, n);
    ++m.versions[path];
    return n;
}

bool set_size(void* c, file_id file, std::uint64_t size) {
    auto& m = self(c);
    if (!m.open.count(file) || !m.open[file].writing) return false;
    const std::string& path = m.open[file].path;
    m.files[path].resize(size);
    ++m.versions[path];
    return true;
}

bool flush(void* c, file_id file) {
    auto& m = self(c);
    return m.open.count(file) > 0;
}

bool close(void* c, file_id file) {
    auto& m = self(c);
    return m.open.erase(file) > 0;
}

bool adopt_protection(void* c, const std::string& temporary, const std::string& target) {
    auto& m = self(c);
    return m.files.count(temporary) && m.files.count(target);
}

replace_result replace(void* c, const std::string& target, const std::string& replacement,
                       const std::string&) {
    auto& m = self(c);
    if (!m.files.count(replacement) || m.read_only.count(target) ||
        m.directories.count(target))
        return replace_result::target_kept;
    m.files[target] = std::move(m.files[replacement]);
    m.files.erase(replacement);
    ++m.versions[target];
    return replace_result::replaced;
}

bool move(void* c, const std::string& from, const std::string& to) {
    auto& m = self(c);
    if (!m.files.count(from) || m.files.count(to)) return false;
    m.files[to] = std::move(m.files[from]);
    m.files.erase(from);
    return true;
}

bool remove(void* c, const std::string& path) {
    auto& m = self(c);
    return m.files.erase(path) > 0;
}

std::uint32_t process_number(void*) { return 0x1f4; }

void pause(void*, unsigned) {}

}  // namespace

file_ops memory_files::ops() {
    return {
        .context = this,
        .probe = probe,
        .open_read = open_read,
        .open_exclusive = open_exclusive,
        .open_guard = open_guard,
        .create_new = create_new,
        .read = read,
        .facts = facts,
        .final_path = final_path,
        .write_at = write_at,
        .set_size = set_size,
        .flush = flush,
        .close = close,
        .adopt_protection = adopt_protection,
        .replace = replace,
        .move = move,
        .remove = remove,
        .process_number = process_number,
        .pause = pause,
    };
}

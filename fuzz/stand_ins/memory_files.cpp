/*
 * Backs file_ops with maps in memory. Opening gives a handle whose open_file record holds a
 * snapshot or the writing mark; reads go through the snapshot, while writes append straight to
 * files and show there before the close. Operations that consult fault are counted and traced by
 * it, and ops ties the functions to one memory_files object, which must stay in place while they
 * are used.
 */
#include "memory_files.h"

#include <algorithm>
#include <cstring>

namespace {

memory_files& self(void* context) { return *static_cast<memory_files*>(context); }

path_kind probe(void* c, const std::string& path) {
    auto& m = self(c);
    if (m.directories.count(path)) return path_kind::directory;
    return m.files.count(path) ? path_kind::file : path_kind::absent;
}

file_id open_read(void* c, const std::string& path) {
    auto& m = self(c);
    // fault comes first in the condition, so an open of an absent path is still counted and
    // traced.
    if (m.fault("open_read") || !m.files.count(path)) return no_file;
    // The snapshot is a copy, so later writes or a replacement of the path do not change what this
    // handle reads.
    m.open[m.next_handle] = {path, m.files[path], 0, false};
    return m.next_handle++;
}

file_id open_exclusive(void* c, const std::string& path) {
    auto& m = self(c);
    if (m.fault("open_exclusive") || !m.files.count(path) || m.read_only.count(path)) return no_file;
    m.open[m.next_handle] = {path, {}, 0, false};
    return m.next_handle++;
}

file_id create_new(void* c, const std::string& path) {
    auto& m = self(c);
    if (m.fault("create_new") || m.files.count(path) || m.directories.count(path)) return no_file;
    m.files[path] = {};
    m.open[m.next_handle] = {path, {}, 0, true};
    return m.next_handle++;
}

std::int64_t read(void* c, file_id file, char* buffer, std::size_t size) {
    auto& m = self(c);
    if (m.fault("read") || !m.open.count(file)) return -1;
    auto& f = m.open[file];
    // position never passes the snapshot's end, so the subtraction cannot wrap; at the end n is 0,
    // which tells end of file apart from the -1 of a failure.
    const std::size_t n = std::min(size, f.snapshot.size() - f.position);
    std::memcpy(buffer, f.snapshot.data() + f.position, n);
    f.position += n;
    return static_cast<std::int64_t>(n);
}

// Not an operation that can fail, but one that may be wrong: the size is
// only a hint.
std::int64_t size(void* c, file_id file) {
    auto& m = self(c);
    if (!m.open.count(file) || m.size_unknown) return -1;
    return static_cast<std::int64_t>(m.open[file].snapshot.size()) + m.size_error;
}

std::size_t write(void* c, file_id file, const char* bytes, std::size_t size) {
    auto& m = self(c);
    if (!m.open.count(file) || !m.open[file].writing) return 0;
    // A planted fault on 5 bytes still appends 2 and returns 2.
    const std::size_t n = m.fault("write") ? size / 2 : size;
    m.files[m.open[file].path].append(bytes, n);
    return n;
}

bool flush(void* c, file_id file) {
    auto& m = self(c);
    return !m.fault("flush") && m.open.count(file);
}

bool close(void* c, file_id file) {
    auto& m = self(c);
    const bool known = m.open.erase(file) > 0;  // closed even when reported failing
    return !m.fault("close") && known;
}

bool replace(void* c, const std::string& from, const std::string& to) {
    auto& m = self(c);
    if (m.fault("replace") || !m.files.count(from) || m.read_only.count(to) ||
        m.directories.count(to))
        return false;
    m.files[to] = std::move(m.files[from]);
    m.files.erase(from);
    return true;
}

bool remove(void* c, const std::string& path) {
    auto& m = self(c);
    return !m.fault("remove") && m.files.erase(path) > 0;
}

}  // namespace

bool memory_files::fault(const char* operation) {
    trace.emplace_back(operation);
    // Compares before counting up: fail_at 0 hits the first operation, and -1 hits none since
    // operations starts at 0.
    return operations++ == fail_at;
}

file_ops memory_files::ops() {
    return {this, probe, open_read, open_exclusive, create_new, read, size, write, flush, close, replace, remove};
}

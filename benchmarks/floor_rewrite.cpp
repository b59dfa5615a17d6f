/*
 * Three baseline rewrites share one reader and one writer, and differ in how the target is opened
 * and whether the bytes reach it by a rename. The whole file is held in memory before any target
 * is opened for writing, so truncating the path just read loses nothing. Failures leave as
 * std::runtime_error.
 */
#include "rewrite_tools.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const char* what, const std::string& path) {
    throw std::runtime_error(std::string(what) + " " + path);
}

std::string read_file(const std::string& path) {
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) fail("cannot read", path);
    struct stat status {};
    if (::fstat(in, &status) != 0) fail("cannot stat", path);
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        // A read may return fewer bytes than asked, so the loop continues from where the last one
        // ended.
        const ssize_t n = ::read(in, bytes.data() + got, bytes.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(in);
    // Drops the zero filler if the file ended before the size fstat gave.
    bytes.resize(got);
    return bytes;
}

// Writes all bytes to a file opened with flags (created when missing),
// flushed to disk first when durable.
void write_file(const std::string& path, int flags, const std::string& bytes, bool durable) {
    const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
    if (out < 0) fail("cannot write", path);
    std::size_t put = 0;
    while (put < bytes.size()) {
        const ssize_t n = ::write(out, bytes.data() + put, bytes.size() - put);
        if (n <= 0) break;
        put += static_cast<std::size_t>(n);
    }
    const bool flushed = !durable || ::fsync(out) == 0;
    if (::close(out) != 0 || put != bytes.size() || !flushed) fail("short write", path);
}

}  // namespace

void floor_rewrite(const std::string& path) { write_file(path, O_TRUNC, read_file(path), false); }

// Without O_TRUNC the old bytes are overwritten; the length stays right because the same number is
// written.
void floor_rewrite_in_place(const std::string& path) { write_file(path, 0, read_file(path), false); }

void floor_rewrite_durable(const std::string& path) {
    // A name in the same directory keeps the rename within one file system.
    const std::string temporary = path + ".floor.tmp";
    write_file(temporary, O_TRUNC, read_file(path), true);
    if (std::rename(temporary.c_str(), path.c_str()) != 0) fail("cannot rename over", path);
}

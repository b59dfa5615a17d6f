#include "rewrite_tools.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace {

[[noreturn]] void fail(const char* what, const std::string& path) {
    throw std::runtime_error(std::string(what) + " " + path);
}

void read_then_write(const std::string& path, int write_flags) {
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) fail("cannot read", path);
    struct stat status {};
    if (::fstat(in, &status) != 0) fail("cannot stat", path);
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(in, bytes.data() + got, bytes.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(in);
    bytes.resize(got);

    const int out = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | write_flags);
    if (out < 0) fail("cannot write", path);
    std::size_t put = 0;
    while (put < bytes.size()) {
        const ssize_t n = ::write(out, bytes.data() + put, bytes.size() - put);
        if (n <= 0) break;
        put += static_cast<std::size_t>(n);
    }
    if (::close(out) != 0 || put != bytes.size()) fail("short write", path);
}

}  // namespace

void floor_rewrite(const std::string& path) { read_then_write(path, O_TRUNC); }

void floor_rewrite_in_place(const std::string& path) { read_then_write(path, 0); }

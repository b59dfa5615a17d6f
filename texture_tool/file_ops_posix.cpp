// The file layer on POSIX, for native builds. A file without the owner's
// write permission counts as read-only, as the read-only attribute does on
// Windows, also for a privileged user.

#include "file_ops.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

path_kind probe(void*, const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return path_kind::absent;
    return S_ISDIR(status.st_mode) ? path_kind::directory : path_kind::file;
}

file_id open_read(void*, const std::string& path) {
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return file < 0 ? no_file : file;
}

file_id open_exclusive(void*, const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return no_file;
    if ((status.st_mode & S_IWUSR) == 0) return no_file;
    const int file = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    return file < 0 ? no_file : file;
}

file_id create_new(void*, const std::string& path) {
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return file < 0 ? no_file : file;
}

std::int64_t read(void*, file_id file, char* buffer, std::size_t size) {
    std::size_t total = 0;
    while (total < size) {
        const ssize_t got = ::read(static_cast<int>(file), buffer + total, size - total);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        total += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(total);
}

std::int64_t size(void*, file_id file) {
    struct stat status {};
    if (::fstat(static_cast<int>(file), &status) != 0) return -1;
    return static_cast<std::int64_t>(status.st_size);
}

std::size_t write(void*, file_id file, const char* bytes, std::size_t size) {
    std::size_t total = 0;
    while (total < size) {
        const ssize_t put = ::write(static_cast<int>(file), bytes + total, size - total);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        total += static_cast<std::size_t>(put);
    }
    return total;
}

bool flush(void*, file_id file) { return ::fsync(static_cast<int>(file)) == 0; }

bool close(void*, file_id file) { return ::close(static_cast<int>(file)) == 0; }

bool replace(void*, const std::string& from, const std::string& to) {
    struct stat status {};
    if (::stat(to.c_str(), &status) == 0 && ::chmod(from.c_str(), status.st_mode & 07777) != 0) {
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool remove(void*, const std::string& path) { return ::unlink(path.c_str()) == 0; }

constinit const file_ops posix_file_ops{
    nullptr, probe, open_read, open_exclusive, create_new, read, size, write, flush, close, replace, remove,
};

}  // namespace

const file_ops& platform_file_ops() { return posix_file_ops; }

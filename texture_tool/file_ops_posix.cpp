// The file layer on POSIX, for native builds. A file without the owner's
// write permission counts as read-only, as the read-only attribute does on
// Windows, also for a privileged user.

#include "file_ops.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

int fd(file_id file) { return static_cast<int>(file); }

failure_cause cause_of(int error) {
    switch (error) {
        case EROFS: return failure_cause::read_only;
        case ENOENT:
        case ENOTDIR: return failure_cause::no_folder;
        case EBUSY:
        case ETXTBSY: return failure_cause::held;
        case ENOSPC:
        case EDQUOT: return failure_cause::disk_full;
        case EACCES:
        case EPERM: return failure_cause::access_denied;
        default: return failure_cause::other;
    }
}

class posix_files final : public file_ops {
public:
    path_kind probe(const std::string& path) override {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0) return path_kind::absent;
        return S_ISDIR(status.st_mode) ? path_kind::directory : path_kind::file;
    }

    // A directory opens for reading on POSIX; here it is no file, as on Windows.
    file_id open_read(const std::string& path) override {
        const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0) return refused(errno);
        struct stat status {};
        if (::fstat(file, &status) != 0 || S_ISDIR(status.st_mode)) {
            ::close(file);
            return refused(EISDIR);
        }
        return file;
    }

    file_id open_exclusive(const std::string& path) override {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0) return refused(errno);
        if (!S_ISREG(status.st_mode)) return refused(EISDIR);
        if ((status.st_mode & S_IWUSR) == 0) return refused(EROFS);
        const int file = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        return file < 0 ? refused(errno) : file;
    }

    // POSIX has no sharing modes to keep writers out: a plain read.
    file_id open_guard(const std::string& path) override { return open_read(path); }

    file_id create_new(const std::string& path) override {
        const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return file < 0 ? refused(errno) : file;
    }

    std::int64_t read(file_id file, char* buffer, std::size_t size) override {
        std::size_t total = 0;
        while (total < size) {
            const ssize_t got = ::read(fd(file), buffer + total, size - total);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return -1;
            if (got == 0) break;
            total += static_cast<std::size_t>(got);
        }
        return static_cast<std::int64_t>(total);
    }

    bool facts(file_id file, file_facts& out) override {
        struct stat status {};
        if (::fstat(fd(file), &status) != 0) return false;
        out.volume = static_cast<std::uint64_t>(status.st_dev);
        out.index = static_cast<std::uint64_t>(status.st_ino);
        out.size = static_cast<std::uint64_t>(status.st_size);
        out.written = static_cast<std::uint64_t>(status.st_mtim.tv_sec) * 1000000000u +
                      static_cast<std::uint64_t>(status.st_mtim.tv_nsec);
        out.names = static_cast<std::uint32_t>(status.st_nlink);
        return true;
    }

    std::string final_path(file_id file) override {
        char target[PATH_MAX];
        const std::string link = "/proc/self/fd/" + std::to_string(fd(file));
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return {};
        return std::string(target, static_cast<std::size_t>(length));
    }

    std::size_t write_at(file_id file, std::uint64_t offset, const char* bytes, std::size_t size) override {
        std::size_t total = 0;
        while (total < size) {
            const ssize_t put = ::pwrite(fd(file), bytes + total, size - total, static_cast<off_t>(offset + total));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) last_ = cause_of(errno);
            if (put <= 0) break;
            total += static_cast<std::size_t>(put);
        }
        return total;
    }

    bool set_size(file_id file, std::uint64_t size) override {
        return ::ftruncate(fd(file), static_cast<off_t>(size)) == 0 || note(errno);
    }

    bool flush(file_id file) override { return ::fsync(fd(file)) == 0 || note(errno); }

    bool close(file_id file) override { return ::close(fd(file)) == 0; }

    // The owner, the group and the permissions; false when they cannot be set
    // (another owner, for a user without the privilege).
    bool adopt_protection(const std::string& temporary, const std::string& target) override {
        struct stat wanted {};
        if (::stat(target.c_str(), &wanted) != 0) return false;
        struct stat now {};
        if (::stat(temporary.c_str(), &now) != 0) return false;
        if ((now.st_uid != wanted.st_uid || now.st_gid != wanted.st_gid) &&
            ::chown(temporary.c_str(), wanted.st_uid, wanted.st_gid) != 0) {
            return false;
        }
        return ::chmod(temporary.c_str(), wanted.st_mode & 07777) == 0;
    }

    // As ReplaceFile does, the old file ends at the backup name (a second link
    // to it here) and the new one at the target, by one rename, which either
    // happens or not. A rename keeps nothing of the old file, which is why the
    // permissions were adopted first.
    replace_result replace(const std::string& target, const std::string& replacement,
                           const std::string& backup) override {
        if (::link(target.c_str(), backup.c_str()) != 0) return replace_result::target_kept;
        if (std::rename(replacement.c_str(), target.c_str()) != 0) {
            ::unlink(backup.c_str());
            return replace_result::target_kept;
        }
        return replace_result::replaced;
    }

    bool move(const std::string& from, const std::string& to) override {
        return (::link(from.c_str(), to.c_str()) == 0 && ::unlink(from.c_str()) == 0) || note(errno);
    }

    bool remove(const std::string& path) override { return ::unlink(path.c_str()) == 0; }

    // Natively the tool runs in tests alone, one run at a time.
    file_id take_turn(const std::string&) override { return no_file; }
    void end_turn(file_id) override {}

    std::uint32_t process_number() override { return static_cast<std::uint32_t>(::getpid()); }

    void pause(unsigned milliseconds) override {
        timespec wait{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
        while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
        }
    }

    std::vector<std::string> files_named_after(const std::string& path) override {
        const std::size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
        const std::string prefix = path.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
        std::vector<std::string> found;
        DIR* listing = ::opendir(folder.c_str());
        if (!listing) return found;
        while (const dirent* entry = ::readdir(listing)) {
            const std::string_view name = entry->d_name;
            if (name.size() > prefix.size() && name.starts_with(prefix)) {
                found.push_back(path + std::string(name.substr(prefix.size() - 1)));
            }
        }
        ::closedir(listing);
        return found;
    }

    failure_cause last_refusal() override { return last_; }

private:
    file_id refused(int error) {
        last_ = cause_of(error);
        return no_file;
    }
    bool note(int error) {
        last_ = cause_of(error);
        return false;
    }

    failure_cause last_ = failure_cause::other;
};

constinit posix_files posix_file_ops;

}  // namespace

file_ops& platform_file_ops() { return posix_file_ops; }

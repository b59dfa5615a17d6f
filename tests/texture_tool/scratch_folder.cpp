/*
 * Gives a test its own folder under the system's temporary one and deletes it in the destructor,
 * with helpers to read, write and protect files by UTF-8 path. Reading, writing and making folders
 * throw on failure, so a broken setup stops the test, while the clean-up ignores errors.
 */
#include "scratch_folder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

scratch_folder::scratch_folder() {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // create_directory returns false when the name is taken, and the next counter value is tried;
    // other errors throw, so the loop cannot spin on a folder that is not writable.
    for (;;) {
        root_ = fs::temp_directory_path() /
                ("ini-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        if (fs::create_directory(root_)) break;
    }
}

scratch_folder::~scratch_folder() {
    std::error_code ignored;
    // Permissions are given back before the removal, because a file or folder left read-only by a
    // test could otherwise resist it. The error_code overloads keep exceptions out of the
    // destructor.
    for (fs::recursive_directory_iterator item(root_, ignored), end; !ignored && item != end;
         item.increment(ignored)) {
        fs::permissions(item->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(root_, ignored);
}

std::vector<std::string> scratch_folder::names() const {
    std::vector<std::string> found;
    // Looks at the top level alone; what lies inside a subfolder is not listed.
    for (const auto& item : fs::directory_iterator(root_)) found.push_back(utf8_text(item.path().filename()));
    std::sort(found.begin(), found.end());
    return found;
}

std::string read_bytes(const std::string& path) {
    std::ifstream in(utf8_path(path), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(utf8_path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void make_read_only(const std::string& path, bool read_only) {
    fs::permissions(utf8_path(path), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    read_only ? fs::perm_options::remove : fs::perm_options::add);
}

void make_folder(const std::string& path) {
#ifdef _WIN32
    fs::path full = fs::absolute(utf8_path(path));
    // The prefixed form is taken literally by Windows, so the path is made absolute and its
    // slashes turned into backslashes first.
    full.make_preferred();
    const fs::path long_form(L"\\\\?\\" + full.wstring());
#else
    const fs::path long_form = utf8_path(path);
#endif
    // A folder that already exists is an error here too, since create_directory returns false for
    // it.
    if (!fs::create_directory(long_form)) throw std::runtime_error("cannot make the folder " + path);
}

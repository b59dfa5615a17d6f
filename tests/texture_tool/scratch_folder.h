// A fresh folder for one test, removed with everything in it afterwards.
// Paths are UTF-8 texts; on Windows they reach the file system through the
// wide calls, so that a temporary folder such as C:\Users\Jörg\... works
// whatever the ANSI code page.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A UTF-8 text as a path (a std::string would be read in the ANSI code
// page on Windows).
inline std::filesystem::path utf8_path(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// A path as UTF-8 text.
inline std::string utf8_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

class scratch_folder {
public:
    scratch_folder();
    ~scratch_folder();
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::string path_of(std::string_view name) const { return utf8_text(root_ / utf8_path(name)); }
    // Names of everything in the folder, sorted.
    std::vector<std::string> names() const;

private:
    std::filesystem::path root_;
};

std::string read_bytes(const std::string& path);
void write_bytes(const std::string& path, std::string_view bytes);
void make_read_only(const std::string& path, bool read_only);
// Makes a folder whatever the length of its path: on Windows through the
// "\\?\" form, since CreateDirectory refuses a plain path of more than 248
// characters (room for an 8.3 name below it).
void make_folder(const std::string& path);

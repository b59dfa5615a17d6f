// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class scratch_folder {
public:
    scratch_folder();
    ~scratch_folder();
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::string path_of(std::string_view name) const { return (root_ / name).string(); }
    // Names of everything in the folder, sorted.
    std::vector<std::string> names() const;

private:
    std::filesystem::path root_;
};

std::string read_bytes(const std::string& path);
void write_bytes(const std::string& path, std::string_view bytes);
void make_read_only(const std::string& path, bool read_only);

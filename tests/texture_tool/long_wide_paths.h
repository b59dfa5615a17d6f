// Names of folders beyond the ANSI code page, and paths beyond MAX_PATH,
// made and read through the wide calls in their long form ("\\?\" before
// the full path), which takes no notice of MAX_PATH.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

std::wstring long_form(const std::filesystem::path& path);
void make_folders(const std::filesystem::path& path);
// The file's bytes, or "<no file>".
std::string read_wide(const std::filesystem::path& path);
void write_wide(const std::filesystem::path& path, const std::string& bytes);
void remove_tree(const std::filesystem::path& path);
// Entries of the folder but "." and "..".
std::size_t entries_in(const std::filesystem::path& folder);

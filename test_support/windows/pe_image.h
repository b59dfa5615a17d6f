// Reading a PE image as Windows sees it, from inside a Windows test
// program: a module's export and import directories, resources and version
// resource, and where its pointers lead; a file's section table. Shared by
// the checks of every shipped binary.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// "/work/x/dist/m.gau" -> "\work\x\dist\m.gau": ctest hands Unix paths.
std::string windows_path(std::string_view path);

// The module loaded without running its entry routine or resolving its
// imports (LoadLibraryEx with DONT_RESOLVE_DLL_REFERENCES): for reading.
HMODULE map_module_image(const std::string& path);

struct exported_symbol {
    std::string name;
    bool in_code;  // the export lies in an executable section
};
std::vector<exported_symbol> exported_symbols(HMODULE module);

// Names of the libraries in the import directory, as written there.
std::vector<std::string> imported_libraries(HMODULE module);
// "LIBRARY!Function" for every function imported by name, ordinals as
// "LIBRARY!#n", sorted.
std::vector<std::string> imported_functions(HMODULE module);

// One entry of a file's section table; a long name ("/4" in the header)
// read from the file's string table.
struct image_section {
    std::string name;
    std::uint32_t virtual_address;
    std::uint32_t virtual_size;
    std::uint32_t characteristics;
};
// The section table of the file at `path`, in order; empty when the file
// cannot be read or is no PE image.
std::vector<image_section> image_sections(const std::wstring& path);
// Names of the sections of the file at `path` (in the ANSI code page, as
// argv gives it), in order.
std::vector<std::string> section_names(const std::string& path);
// The address ranges of the file's code sections, relative to its base.
std::vector<std::pair<std::uint32_t, std::uint32_t>> code_sections(const std::wstring& path);
// Of those, the ones a guest in another process must not carry: thread-local
// data, a run time's start-up and constructor tables, unwind tables, and
// debug information (kept in the .debug file beside the build).
std::vector<std::string> run_time_sections(const std::vector<std::string>& names);
// The image's entry point, or null when it has none.
const unsigned char* entry_point(HMODULE module);
// Size of one data directory (IMAGE_DIRECTORY_ENTRY_TLS ...); 0 when absent.
std::uint32_t directory_size(HMODULE module, int entry);

// A library that comes with Windows itself (kernel32, msvcrt, user32 ...):
// never a compiler run time such as libstdc++ or libwinpthread.
bool is_windows_system_library(std::string_view name);

// Whether an address lies in the module's image, and in code there.
bool points_into_image(HMODULE module, const void* address);
bool points_into_code(HMODULE module, const void* address);

// The bytes of one resource, or nothing when there is none.
std::optional<std::vector<unsigned char>> resource_bytes(HMODULE module, LPCSTR type, WORD id,
                                                         WORD language);

struct bitmap_resource {
    std::int32_t width;
    std::int32_t height;  // positive: rows bottom-up
    std::uint16_t bits_per_pixel;
    std::uint32_t compression;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    std::vector<unsigned char> rows;
    std::size_t row_bytes;
};
std::optional<bitmap_resource> read_bitmap(HMODULE module, WORD id, WORD language);
// A palette index (8 bits) or 0xRRGGBB (24 bits); row 0 is the top.
std::uint32_t bitmap_pixel(const bitmap_resource& bitmap, int x, int y);

struct version_resource {
    std::uint16_t file_version[4];
    std::uint16_t product_version[4];
    std::vector<std::pair<std::uint16_t, std::uint16_t>> translations;  // language, code page
};
std::optional<version_resource> read_version(const std::string& path);
// A string of the first translation, e.g. "FileDescription"; nothing if absent.
std::optional<std::string> read_version_string(const std::string& path, std::string_view name);

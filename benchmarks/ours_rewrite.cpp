#include "rewrite_tools.h"

#include "ini_document.h"

namespace {

constexpr const char* section = "GRAPHICS";
constexpr const char* entry = "TEXTURE_MAX_LOAD";

void rewrite(ini_document document) {
    if (ini_read_int(document, section, entry, 0) < texture_floor_value)
        ini_write_int(document, section, entry, texture_floor_value);
}

bool no_flush(void*, file_id) { return true; }

const file_ops& files_without_flush() {
    static const file_ops files = [] {
        file_ops copy = platform_file_ops();
        copy.flush = no_flush;
        return copy;
    }();
    return files;
}

}  // namespace

void ours_rewrite(const std::string& path) { rewrite(ini_open(path)); }

void ours_rewrite_without_flush(const std::string& path) {
    rewrite(ini_open(path, files_without_flush()));
}

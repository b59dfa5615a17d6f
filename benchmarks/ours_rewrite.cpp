/*
 * Raises the texture limit through the INI document, either on the platform's file layer or on one
 * whose flush does nothing.
 */
#include "rewrite_tools.h"

#include "forwarding_file_ops.h"
#include "ini_document.h"

namespace {

constexpr const char* section = "GRAPHICS";
constexpr const char* entry = "TEXTURE_MAX_LOAD";

void rewrite(ini_document document) {
    // With 0 as the fallback, a missing entry counts as below 2048 and is written; 2048 itself is
    // left alone.
    if (ini_read_int(document, section, entry, 0) < texture_floor_value)
        ini_write_int(document, section, entry, texture_floor_value);
}

class files_without_flush final : public forwarding_file_ops {
    // Reports success, so the save carries on as if flushed.
    bool flush(file_id) override { return true; }
    file_ops& beneath() override { return platform_file_ops(); }
};

}  // namespace

void ours_rewrite(const std::string& path) { rewrite(ini_open(path)); }

void ours_rewrite_without_flush(const std::string& path) {
    files_without_flush files;
    rewrite(ini_open(path, files));
}

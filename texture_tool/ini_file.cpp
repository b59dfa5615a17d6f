// Reading the file into a document and replacing it from one, through the
// primitive operations of file_ops.

#include "ini_document.h"
#include "tool_failure.h"

#include <algorithm>

namespace {

constexpr std::size_t first_chunk = 1024;
constexpr std::size_t write_chunk = 64 * 1024;
constexpr int temporary_names = 10;

std::string quoted(const char* what, const std::string& path) {
    return std::string(what) + " \"" + path + "\"";
}

[[noreturn]] void cannot_open(const std::string& path) {
    raise_failure(failure_kind::file_open, quoted("Unable to open file", path));
}

[[noreturn]] void cannot_create(const std::string& path) {
    raise_failure(failure_kind::file_create, quoted("Unable to create file", path));
}

[[noreturn]] void write_error() { raise_failure(failure_kind::stream_write, "Stream write error"); }

// All bytes of the file, read in chunks that double in size until one comes
// back short. A read error is a file that could not be read.
std::string read_whole(const file_ops& files, file_id file, const std::string& path) {
    std::string bytes;
    std::size_t chunk = first_chunk;
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + chunk);
        const std::int64_t got = files.read(files.context, file, bytes.data() + had, chunk);
        if (got < 0 || static_cast<std::uint64_t>(got) > chunk) {
            files.close(files.context, file);
            cannot_open(path);
        }
        bytes.resize(had + static_cast<std::size_t>(got));
        if (static_cast<std::size_t>(got) < chunk) break;
        chunk *= 2;
    }
    files.close(files.context, file);
    if (bytes.capacity() > bytes.size() + bytes.size() / 4) bytes.shrink_to_fit();
    return bytes;
}

// A new file next to path that nothing else uses.
std::pair<std::string, file_id> create_temporary(const file_ops& files, const std::string& path) {
    for (int attempt = 0; attempt < temporary_names; ++attempt) {
        std::string name = path + ".tmp";
        if (attempt > 0) name += char('0' + attempt);
        const file_id file = files.create_new(files.context, name);
        if (file != no_file) return {std::move(name), file};
    }
    cannot_create(path);
}

// The original stays as it was until the complete new text is on disk, and
// is then replaced in one step. A read-only file, a directory or a file
// another process holds is never replaced.
void replace_file(const file_ops& files, const std::string& path, std::string_view bytes) {
    if (path.empty()) cannot_create(path);
    const path_kind kind = files.probe(files.context, path);
    if (kind == path_kind::directory) cannot_create(path);
    if (kind == path_kind::file) {
        const file_id original = files.open_exclusive(files.context, path);
        if (original == no_file) cannot_create(path);
        files.close(files.context, original);
    }

    const auto created = create_temporary(files, path);
    const std::string& temporary = created.first;
    const file_id file = created.second;
    const auto abandon = [&](bool still_open) {
        if (still_open) files.close(files.context, file);
        files.remove(files.context, temporary);
    };
    for (std::size_t at = 0; at < bytes.size(); at += write_chunk) {
        const std::size_t size = std::min(write_chunk, bytes.size() - at);
        if (files.write(files.context, file, bytes.data() + at, size) != size) {
            abandon(true);
            write_error();
        }
    }
    if (!files.flush(files.context, file)) {
        abandon(true);
        write_error();
    }
    if (!files.close(files.context, file)) {
        abandon(false);
        write_error();
    }
    if (!files.replace(files.context, temporary, path)) {
        abandon(false);
        cannot_create(path);
    }
}

}  // namespace

ini_document ini_open(std::string path) { return ini_open(std::move(path), platform_file_ops()); }

ini_document ini_open(std::string path, const file_ops& files) {
    ini_document document;
    document.files = &files;
    document.path = std::move(path);
    if (files.probe(files.context, document.path) != path_kind::file) {
        ini_parse_bytes(document, {});
        return document;
    }
    const file_id file = files.open_read(files.context, document.path);
    if (file == no_file) cannot_open(document.path);
    ini_parse_bytes(document, read_whole(files, file, document.path));
    return document;
}

void ini_save(ini_document& document) {
    std::string bytes = ini_render(document);
    replace_file(*document.files, document.path, bytes);
    ini_parse_bytes(document, std::move(bytes));
}

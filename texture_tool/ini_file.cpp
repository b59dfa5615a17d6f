// Reading the file into a document and replacing it from one, through the
// primitive operations of file_ops.

#include "ini_document.h"
#include "tool_failure.h"

#include <algorithm>
#include <functional>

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

// The room the chunks below take to read a file of `size` bytes, up to the
// short read at its end; the part beyond the file's bytes is never written.
std::size_t room_for_reading(std::int64_t size) {
    if (size < 0 || static_cast<std::uint64_t>(size) > std::size_t(-1) / 4) return 0;
    std::size_t chunk = first_chunk;
    std::size_t room = chunk;
    while (room <= static_cast<std::size_t>(size)) {
        chunk *= 2;
        room += chunk;
    }
    return room;
}

// All bytes of the file, read in chunks that double in size until one comes
// back short. A read error is a file that could not be read. The chunks are
// read straight into the store, sized beforehand from the file's size where
// it is known and cut to size at the end: no byte is cleared, and none is
// copied unless the file grows while it is read.
ini_store<char> read_whole(const file_ops& files, file_id file, const std::string& path) {
    ini_store<char> bytes;
    // A size that cannot be true (too large to hold) only costs the hint.
    if (files.size) bytes.try_reserve(room_for_reading(files.size(files.context, file)));
    std::size_t chunk = first_chunk;
    for (;;) {
        const std::int64_t got = files.read(files.context, file, bytes.room(chunk), chunk);
        if (got < 0 || static_cast<std::uint64_t>(got) > chunk) {
            files.close(files.context, file);
            cannot_open(path);
        }
        bytes.grow(static_cast<std::size_t>(got));
        if (static_cast<std::size_t>(got) < chunk) break;
        chunk *= 2;
    }
    files.close(files.context, file);
    bytes.fit(0);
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
// another process holds is never replaced. write_all puts the new text into
// the file it is given, in pieces of at most write_chunk bytes, and says
// whether every piece was written whole.
void replace_file(const file_ops& files, const std::string& path,
                  const std::function<bool(file_id)>& write_all) {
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
    if (!write_all(file)) {
        abandon(true);
        write_error();
    }
    // The flush costs a wait for the disk on every save; without it a power
    // cut soon after the rename can leave an empty file in place of the
    // user's settings.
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
        ini_parse_bytes(document, ini_store<char>());
        return document;
    }
    const file_id file = files.open_read(files.context, document.path);
    if (file == no_file) cannot_open(document.path);
    ini_parse_bytes(document, read_whole(files, file, document.path));
    return document;
}

void ini_save(ini_document& document) {
    const file_ops& files = *document.files;
    const auto write_piece = [&files](file_id file, std::string_view piece) {
        return files.write(files.context, file, piece.data(), piece.size()) == piece.size();
    };
    if (document.round_trips) {
        // What the file now holds parses to this very model: it stays as it
        // is, and the new text is never held whole.
        // A small file gets a buffer of about its own size, not a whole chunk.
        const std::size_t pieces = std::min(write_chunk, document.text.size() + 4096);
        replace_file(files, document.path, [&](file_id file) {
            return ini_render_in_chunks(document, pieces, [&](std::string_view piece) {
                return write_piece(file, piece);
            });
        });
        return;
    }
    ini_store<char> bytes = ini_render_store(document);
    const std::string_view text = ini_view(bytes);
    replace_file(files, document.path, [&](file_id file) {
        for (std::size_t at = 0; at < text.size(); at += write_chunk) {
            if (!write_piece(file, text.substr(at, write_chunk))) return false;
        }
        return true;
    });
    ini_parse_bytes(document, std::move(bytes));
}

// One rewrite of a configuration file per tool: open it, raise GRAPHICS /
// TEXTURE_MAX_LOAD to 2048, write the whole file back. The floors only read
// the bytes and write them back; the parse-only peer only reads.
#pragma once

#include <string>

// Raise only when the value is below this, as the tool does.
inline constexpr int texture_floor_value = 2048;

// Through the INI document component, with the platform's file layer.
void ours_rewrite(const std::string& path);
// The same, with a file layer that skips the flush to disk (to show what the
// flush costs).
void ours_rewrite_without_flush(const std::string& path);

// Plain whole-file read, then a plain write of the same bytes: into the file
// made empty first, as a program writes a file anew; or over the bytes in
// place, which moves the bytes and nothing else (an ext4 file truncated and
// written again is pushed towards the disk at close, an overwrite is not).
void floor_rewrite(const std::string& path);
void floor_rewrite_in_place(const std::string& path);
// The least a durable rewrite does: read the file, write the same bytes to a
// temporary file beside it, flush that to disk and rename it over the file.
void floor_rewrite_durable(const std::string& path);

// SimpleIni: load, set, save, as its documentation shows it; and the same
// followed by the flush to disk that ours makes, to compare like with like.
void simpleini_rewrite(const std::string& path);
void simpleini_rewrite_with_flush(const std::string& path);

// inih: parse the file, picking the value out; no write.
int inih_parse(const std::string& path);

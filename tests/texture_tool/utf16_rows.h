// UTF-16 text as rows, for the native test of the program's logic and for
// the Wine test of the real programs: a file that begins with either UTF-16
// byte-order mark is never rewritten, whatever its value, and the run ends
// with the text-encoding report after the file line. No row differs between
// Windows and Wine.
#pragma once

#include <string_view>

struct utf16_row {
    const char* what;
    std::string_view bytes;  // the file, left byte for byte
};

inline constexpr utf16_row utf16_rows[] = {
    {"a little-endian mark, a short file",
     std::string_view("\377\376[\000G\000]\000", 8)},
    {"a little-endian mark, a value below the floor",
     std::string_view("\377\376[\000G\000R\000A\000P\000H\000I\000C\000S\000]\000\015\000\012\000T\000E\000X\000T\000U\000R\000E\000_\000M\000A\000X\000_\000L\000O\000A\000D\000=\0001\0000\0002\0004\000\015\000\012\000", 72)},
    {"a little-endian mark, a value at the floor",
     std::string_view("\377\376[\000G\000R\000A\000P\000H\000I\000C\000S\000]\000\015\000\012\000T\000E\000X\000T\000U\000R\000E\000_\000M\000A\000X\000_\000L\000O\000A\000D\000=\0004\0000\0009\0006\000\015\000\012\000", 72)},
    {"a big-endian mark, a value below the floor",
     std::string_view("\376\377\000[\000G\000R\000A\000P\000H\000I\000C\000S\000]\000\015\000\012\000T\000E\000X\000T\000U\000R\000E\000_\000M\000A\000X\000_\000L\000O\000A\000D\000=\0001\0000\0002\0004\000\015\000\012", 72)},
    {"a big-endian mark, a value at the floor",
     std::string_view("\376\377\000[\000G\000R\000A\000P\000H\000I\000C\000S\000]\000\015\000\012\000T\000E\000X\000T\000U\000R\000E\000_\000M\000A\000X\000_\000L\000O\000A\000D\000=\0004\0000\0009\0006\000\015\000\012", 72)},
};

// The report: its kind, and the message around the file's path.
inline constexpr const char* utf16_report_kind = "TextEncodingFailure";
inline constexpr const char* utf16_report_before_path = "Unable to edit file \"";
inline constexpr const char* utf16_report_after_path =
    "\": it holds UTF-16 text, which would not survive a rewrite";

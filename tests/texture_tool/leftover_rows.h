// What a run does with the files that earlier runs cut off left beside
// fsx.CFG (their temporary files, "fsx.CFG.<run>.<attempt>.tmp", the new
// text at the run's first attempt and the backup of the former text at a
// later one), as rows for the native test of the program's logic and the
// Wine test of the real cfgraise.exe (floor 2048): what it prints, what it
// tells on standard error, and what is left. With the file missing it puts
// back the one text that is surely whole, or makes nothing and names them;
// beside a file it removes only empty files and copies of the file. No row
// differs between Windows and Wine. The runs' numbers are odd and high, so
// that no process of the test has them.
#pragma once

#include <cstring>
#include <string>
#include <vector>

namespace leftover_texts {
inline const std::string former = "[Main]\r\nUser=Pilot\r\n\r\n[GRAPHICS]\r\nTEXTURE_MAX_LOAD=1024\r\n";
inline const std::string raised = "[Main]\r\nUser=Pilot\r\n\r\n[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n";
// The former text of another file, without a line break at its end, as an
// editor may leave it: whole all the same, since a rename cuts nothing.
inline const std::string other_former = "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=512\r\n[Sound]\r\nVolume=3";
inline const std::string other_raised = "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n\r\n[Sound]\r\nVolume=3\r\n";
inline const std::string cut = raised.substr(0, 15);  // "[Main]\r\nUser=Pi"
inline const std::string bare = "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n";

inline std::string bytes(const std::string& text) {
    return std::to_string(text.size()) + (text.size() == 1 ? " byte" : " bytes");
}
inline std::string restored(const char* name, const std::string& text) {
    return std::string("fsx.CFG was missing; \"fsx.CFG") + name + "\", left by an earlier run, held its whole text (" +
           bytes(text) + ") and is fsx.CFG again.\r\n";
}
inline std::string removed_copy(const char* name) {
    return std::string("Removed \"fsx.CFG") + name + "\", left by an earlier run: it held the same text as fsx.CFG.\r\n";
}
inline std::string removed_empty(const char* name) {
    return std::string("Removed \"fsx.CFG") + name + "\", left by an earlier run: it was empty.\r\n";
}
inline std::string kept_whole(const char* name, const std::string& text) {
    return std::string("Left by an earlier run and kept: \"fsx.CFG") + name + "\", a whole text (" + bytes(text) +
           ") other than fsx.CFG's.\r\n";
}
inline std::string kept_cut(const char* name, const std::string& text) {
    return std::string("Left by an earlier run and kept: \"fsx.CFG") + name +
           "\", a text that ends in the middle of a line (" + bytes(text) + ").\r\n";
}
inline std::string named_whole(const char* name, const std::string& text) {
    return std::string("\"fsx.CFG") + name + "\" (a whole text, " + bytes(text) + ")";
}
inline std::string named_cut(const char* name, const std::string& text) {
    return std::string("\"fsx.CFG") + name + "\" (a text that ends in the middle of a line, " + bytes(text) + ")";
}
}  // namespace leftover_texts

// A file in the folder: its name after "fsx.CFG" ("" is fsx.CFG itself).
struct folder_file {
    std::string suffix;
    std::string bytes;
    bool operator==(const folder_file&) const = default;
};

struct leftover_row {
    const char* what;
    std::vector<folder_file> before;
    bool completes;       // exit 0; else 217 with the message below
    std::string missing;  // the report's message after "Unable to create file "<path>": it is missing"
    std::string notices;  // what the run writes to standard error
    std::vector<folder_file> after;  // sorted by name
};

inline const std::vector<leftover_row>& leftover_rows() {
    using namespace leftover_texts;
    static const std::vector<leftover_row> rows = {
        {"cut off between the renames: the former text is put back and raised",
         {{".fffff1.0.tmp", raised}, {".fffff1.1.tmp", former}}, true, "",
         restored(".fffff1.1.tmp", former) + removed_copy(".fffff1.0.tmp"),
         {{"", raised}}},
        {"the former text kept whole though its last line has no break",
         {{".fffff3.0.tmp", other_raised}, {".fffff3.1.tmp", other_former}}, true, "",
         restored(".fffff3.1.tmp", other_former) + removed_copy(".fffff3.0.tmp"),
         {{"", other_raised}}},
        {"only the former text",
         {{".fffff1.1.tmp", former}}, true, "",
         restored(".fffff1.1.tmp", former),
         {{"", raised}}},
        {"only a whole new text",
         {{".fffff1.0.tmp", raised}}, true, "",
         restored(".fffff1.0.tmp", raised),
         {{"", raised}}},
        {"the pair beside a cut text of another run",
         {{".fffff1.0.tmp", raised}, {".fffff1.1.tmp", former}, {".fffff5.0.tmp", cut}}, true, "",
         restored(".fffff1.1.tmp", former) + removed_copy(".fffff1.0.tmp") + kept_cut(".fffff5.0.tmp", cut),
         {{"", raised}, {".fffff5.0.tmp", cut}}},
        {"only a cut new text: nothing is made",
         {{".fffff1.0.tmp", cut}}, false, ", and earlier runs left " + named_cut(".fffff1.0.tmp", cut), "",
         {{".fffff1.0.tmp", cut}}},
        {"two runs cut off between their renames: nothing is made",
         {{".fffff1.0.tmp", raised}, {".fffff1.1.tmp", former}, {".fffff3.0.tmp", other_raised}, {".fffff3.1.tmp", other_former}},
         false,
         ", and earlier runs left " + named_whole(".fffff1.0.tmp", raised) + ", " + named_whole(".fffff1.1.tmp", former) +
             ", " + named_whole(".fffff3.0.tmp", other_raised) + ", " + named_cut(".fffff3.1.tmp", other_former),
         "",
         {{".fffff1.0.tmp", raised}, {".fffff1.1.tmp", former}, {".fffff3.0.tmp", other_raised}, {".fffff3.1.tmp", other_former}}},
        {"two whole texts of different runs: nothing is made",
         {{".fffff1.0.tmp", raised}, {".fffff3.1.tmp", other_former}}, false,
         ", and earlier runs left " + named_whole(".fffff1.0.tmp", raised) + ", " + named_cut(".fffff3.1.tmp", other_former),
         "",
         {{".fffff1.0.tmp", raised}, {".fffff3.1.tmp", other_former}}},
        {"only an empty one: removed, and the file made",
         {{".fffff1.0.tmp", ""}}, true, "",
         removed_empty(".fffff1.0.tmp"),
         {{"", bare}}},
        {"a backup beside the raised file: kept and told",
         {{"", raised}, {".fffff1.1.tmp", former}}, true, "",
         kept_whole(".fffff1.1.tmp", former),
         {{"", raised}, {".fffff1.1.tmp", former}}},
        {"a cut new text beside the file: kept and told, the file raised",
         {{"", former}, {".fffff1.0.tmp", cut}}, true, "",
         kept_cut(".fffff1.0.tmp", cut),
         {{"", raised}, {".fffff1.0.tmp", cut}}},
        {"a whole new text beside the file it was made from: a copy once raised",
         {{"", former}, {".fffff1.0.tmp", raised}}, true, "",
         removed_copy(".fffff1.0.tmp"),
         {{"", raised}}},
        {"names the program never makes are passed over",
         {{".bak", former}, {".FFFFF1.0.tmp", former}, {".x.0.tmp", former}, {".fffff1.0.tmp.old", former}}, true, "", "",
         {{"", bare}, {".FFFFF1.0.tmp", former}, {".fffff1.0.tmp.old", former}, {".bak", former}, {".x.0.tmp", former}}},
    };
    return rows;
}

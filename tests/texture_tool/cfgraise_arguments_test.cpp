// The files named on the command line (arguments_rows.h), through the
// program's logic natively.

#include "arguments_rows.h"
#include "process_stand_in.h"
#include "scratch_folder.h"
#include "texture_floor.h"
#include "wide_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace std::string_literals;

namespace {

std::string graphics(const std::string& value) { return "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=" + value + "\r\n"; }

TEST(CfgraiseArguments, EachNamedFileIsRaisedInItsTurn) {
    for (const arguments_row& row : arguments_rows) {
        SCOPED_TRACE(row.what);
        scratch_folder folder;
        const std::string appdata_cfg = folder.path_of("data") + "\\Microsoft\\FSX\\fsx.CFG";
        // 1024 lies below the floor of 2048, so this file would be raised if the run touched it;
        // the last check relies on that.
        write_bytes(appdata_cfg, graphics("1024"));
        process_stand_in& process = the_process();
        process.environment = "APPDATA="s + folder.path_of("data") + '\0';
        process.refuse_output = false;
        process.output_size = 0;

        std::vector<std::u16string> units;
        std::string lines;
        bool ended = false;
        for (const named_file* file = row.files; file->folder; ++file) {
            const std::string path = folder.path_of(file->folder) + "/fsx.cfg";
            if (file->before) {
                std::filesystem::create_directories(utf8_path(folder.path_of(file->folder)));
                write_bytes(path, graphics(file->before));
            }
            units.push_back(utf16_from_text(path));
            // Added before ended is updated, so the failing file still gets its line and the files
            // after it get none.
            if (!ended) lines += "File: " + path + "\r\n";
            ended = ended || !file->before;
        }
        // Pointers are taken only once units is complete, since growing the vector moves its
        // strings and could leave earlier pointers dangling.
        std::vector<const char16_t*> arguments;
        for (const std::u16string& argument : units) arguments.push_back(argument.c_str());

        CFG = {};
        const int status = run_texture_floor(2048, arguments);
        EXPECT_EQ(status, row.fails ? exit_failed : exit_completed);

        const std::string written(process.written());
        // A failing run prints its report after these lines, so only the start is compared here; a
        // successful run must print nothing more.
        EXPECT_EQ(written.substr(0, lines.size()), lines);
        if (!row.fails) {
            EXPECT_EQ(written, lines);
        }
        for (const named_file* file = row.files; file->folder; ++file) {
            if (file->before) {
                EXPECT_EQ(read_bytes(folder.path_of(file->folder) + "/fsx.cfg"),
                          graphics(file->after ? file->after : file->before))
                    << file->folder;
            }
        }
        EXPECT_EQ(read_bytes(appdata_cfg), graphics("1024"));
    }
}

}  // namespace

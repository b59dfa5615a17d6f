// Files named on the command line (as Explorer names the files dropped on
// the program): each is raised in order after a file line of its own that
// shows the path as given; the file under APPDATA is left alone; the first
// failure ends the run with its report, and later files are not touched.

#include "process_stand_in.h"
#include "scratch_folder.h"
#include "texture_floor.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace std::string_literals;

namespace {

std::string graphics(const std::string& value) { return "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=" + value + "\r\n"; }

std::u16string utf16(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

struct named_file {
    std::string name;
    std::optional<std::string> before;  // none: no folder, so it cannot be created
    std::optional<std::string> after;   // none: as before
};

struct arguments_case {
    const char* what;
    std::vector<named_file> files;
    bool fails;  // the run ends with 217 at the last file that has no `after`
};

const arguments_case arguments_cases[] = {
    {"one file", {{"a.cfg", graphics("1024"), graphics("2048")}}, false},
    {"two files, in order",
     {{"a.cfg", graphics("1024"), graphics("2048")}, {"b.cfg", graphics("512"), graphics("2048")}}, false},
    {"a file at the floor is left alone", {{"a.cfg", graphics("4096"), {}}, {"b.cfg", graphics("1"), graphics("2048")}},
     false},
    {"the first failure ends the run",
     {{"a.cfg", graphics("1024"), graphics("2048")}, {"none/b.cfg", {}, {}}, {"c.cfg", graphics("1024"), {}}},
     true},
};

TEST(CfgraiseArguments, EachNamedFileIsRaisedInItsTurn) {
    for (const arguments_case& c : arguments_cases) {
        SCOPED_TRACE(c.what);
        scratch_folder folder;
        const std::string appdata_cfg = folder.path_of("data") + "\\Microsoft\\FSX\\fsx.CFG";
        write_bytes(appdata_cfg, graphics("1024"));
        process_stand_in& process = the_process();
        process.environment = "APPDATA="s + folder.path_of("data") + '\0';
        process.refuse_output = false;
        process.output_size = 0;

        std::vector<std::u16string> units;
        for (const named_file& file : c.files) {
            if (file.before) write_bytes(folder.path_of(file.name), *file.before);
            units.push_back(utf16(folder.path_of(file.name)));
        }
        std::vector<const char16_t*> arguments;
        for (const std::u16string& argument : units) arguments.push_back(argument.c_str());

        CFG = {};
        const int status = run_texture_floor(2048, arguments);
        EXPECT_EQ(status, c.fails ? exit_failed : exit_completed);

        std::string lines;
        bool ended = false;
        for (const named_file& file : c.files) {
            if (ended) break;
            lines += "File: " + folder.path_of(file.name) + "\r\n";
            ended = !file.before;
        }
        const std::string written(process.written());
        EXPECT_EQ(written.substr(0, lines.size()), lines);
        if (!c.fails) {
            EXPECT_EQ(written, lines);
        }
        for (const named_file& file : c.files) {
            if (file.before) {
                EXPECT_EQ(read_bytes(folder.path_of(file.name)), file.after ? *file.after : *file.before);
            }
        }
        EXPECT_EQ(read_bytes(appdata_cfg), graphics("1024"));
    }
}

}  // namespace

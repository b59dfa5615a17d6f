// The rules the shared tables state (the floor, UTF-16 text, refused
// output, files named as arguments), through the real programs.

#include "arguments_rows.h"
#include "cfgraise_wine_support.h"
#include "floor_rule_rows.h"
#include "refused_output_rows.h"
#include "utf16_rows.h"


namespace {

TEST_F(Cfgraise, RaisesToTheFloorOrLeavesTheFileAlone) {
    for (const floor_rule_row& row : floor_rule_rows) {
        for (const tool_build& build : builds) {
            SCOPED_TRACE(std::string(build.file) + ": " + row.what);
            start_from(row.before);
            const tool_run result = run(build);
            EXPECT_EQ(result.exit_status, 0u);
            EXPECT_EQ(result.output, file_line());
            const char* after = build.floor == 2048 ? row.after_2048 : row.after_4096;
            if (after) {
                EXPECT_EQ(read_bytes(cfg), after);
                EXPECT_NE(written_at(cfg), written_at_start);
                EXPECT_EQ(folder_names(), std::vector<std::string>{"fsx.CFG"});
            } else {
                expect_untouched(row.before);
            }
        }
    }
}

TEST_F(Cfgraise, RefusedOutputStopsTheRunBeforeTheFile) {
    for (const refused_output_row& row : refused_output_rows) {
        for (const tool_build& build : builds) {
            SCOPED_TRACE(std::string(build.file) + ": " + row.what);
            start_from(row.before);
            launch_options options = started_with({"APPDATA=" + appdata});
            options.broken_output = true;
            const tool_run result = run(build, options);
            EXPECT_EQ(result.exit_status, 217u);
            if (row.before) {
                expect_untouched(row.before);
            } else {
                EXPECT_EQ(folder_names(), std::vector<std::string>{});
            }
        }
    }
}

// Files named as arguments, as Explorer names the files dropped on the
// program (the Steam edition's fsx.cfg, say): each is raised in order after
// a file line that shows it as given; the file under APPDATA is left alone,
// and after the first failure no later file is touched.
TEST_F(Cfgraise, FilesGivenAsArgumentsAreRaisedInOrder) {
    for (const arguments_row& row : arguments_rows) {
        SCOPED_TRACE(row.what);
        place(graphics("1024"));
        remember_time();
        std::string arguments, lines;
        bool failed = false;
        for (const named_file* file = row.files; file->folder; ++file) {
            const std::string path = folder.path_of(file->folder) + "\\fsx.cfg";
            if (file->before) {
                fs::create_directories(utf8_path(folder.path_of(file->folder)));
                write_bytes(path, graphics(file->before));
            }
            arguments += (arguments.empty() ? "\"" : " \"") + path + "\"";
            if (!failed) lines += "File: " + path + "\r\n";
            failed = failed || !file->before;
        }
        EXPECT_EQ(failed, row.fails);
        const tool_run result = run(cfgraise, started_with({"SystemRoot=C:\\windows", "APPDATA=" + appdata}, {},
                                                           arguments));
        EXPECT_EQ(result.exit_status, failed ? 217u : 0u) << result.output;
        EXPECT_EQ(result.output.substr(0, redirected(lines).size()), redirected(lines));
        if (!failed) {
            EXPECT_EQ(result.output, redirected(lines));
        }
        for (const named_file* file = row.files; file->folder; ++file) {
            if (file->before) {
                EXPECT_EQ(read_bytes(folder.path_of(file->folder) + "\\fsx.cfg"),
                          graphics(file->after ? file->after : file->before))
                    << file->folder;
            }
        }
        expect_untouched(graphics("1024"));
    }
}

// UTF-16 text in either byte order is never written, whatever its value.
TEST_F(Cfgraise, Utf16FileIsLeftByteForByte) {
    for (const utf16_row& row : utf16_rows) {
        for (const tool_build& build : builds) {
            SCOPED_TRACE(std::string(build.file) + ": " + row.what);
            const std::string bytes(row.bytes);
            place(bytes);
            remember_time();
            expect_failure(run(build), utf16_report_kind, utf16_report_before_path + cfg + utf16_report_after_path);
            expect_untouched(bytes);
        }
    }
}

}  // namespace

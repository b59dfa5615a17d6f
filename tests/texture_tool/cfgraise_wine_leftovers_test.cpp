// The leftover rows through the real cfgraise.exe, its standard error read
// after its output in one pipe, as a console shows them.

#include "cfgraise_wine_support.h"
#include "leftover_rows.h"

namespace {

// Cuts the seven characters of "fsx.CFG" off each name and pairs the rest with the file's bytes:
// "fsx.CFG" gives an empty suffix, "fsx.CFG.tmp" gives ".tmp".
std::vector<folder_file> files_of(const std::string& fsx_folder, const std::vector<std::string>& names) {
    std::vector<folder_file> found;
    for (const std::string& name : names) {
        EXPECT_TRUE(name.starts_with("fsx.CFG")) << name;
        found.push_back({name.substr(7), read_bytes(fsx_folder + "\\" + name)});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.suffix < b.suffix; });
    return found;
}

TEST_F(Cfgraise, EachFolderLeftByAnEarlierRunEndsAsItsRowSays) {
    for (const leftover_row& row : leftover_rows()) {
        SCOPED_TRACE(row.what);
        start_from(nullptr);
        // start_from removes fsx.CFG alone; whatever else the previous row left has to go too, or
        // it would count as this row's leftovers.
        for (const std::string& name : folder_names()) fs::remove(utf8_path(fsx_folder + "\\" + name));
        for (const folder_file& file : row.before) write_bytes(cfg + file.suffix, file.bytes);

        launch_options options = started_with({"SystemRoot=C:\\windows", "APPDATA=" + appdata});
        options.errors_with_output = true;
        const tool_run result = run(cfgraise, options);
        if (row.completes) {
            EXPECT_EQ(result.exit_status, 0u);
            // One comparison checks the notices' text and that they follow the file line, since
            // both streams share the pipe.
            EXPECT_EQ(result.output, file_line() + redirected(row.notices));
        } else {
            expect_failure(result, "FileCreateFailure",
                           "Unable to create file \"" + cfg + "\": it is missing" + row.missing);
        }
        // Sorted by suffix like files_of's result, so a row may list its files in any order.
        // Checked after failed runs too.
        std::vector<folder_file> expected = row.after;
        std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.suffix < b.suffix; });
        EXPECT_EQ(files_of(fsx_folder, folder_names()), expected);
    }
}

}  // namespace

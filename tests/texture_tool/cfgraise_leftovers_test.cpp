// The leftover rows natively: a folder as earlier runs cut off left it,
// then one run of the program's logic.

#include "console_window_stand_in.h"
#include "leftover_rows.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

class CfgraiseLeftovers : public tool_run {
protected:
    void SetUp() override {
        tool_run::SetUp();
        the_console() = {};  // a command prompt's: no window of its own
    }

    std::vector<folder_file> folder_files() const {
        const std::string own = "data\\Microsoft\\FSX\\fsx.CFG";
        std::vector<folder_file> found;
        for (const std::string& name : folder.names()) {
            EXPECT_TRUE(name.starts_with(own)) << name;
            found.push_back({name.substr(own.size()), read_bytes(folder.path_of(name))});
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.suffix < b.suffix; });
        return found;
    }
};

TEST_F(CfgraiseLeftovers, EachFolderLeftByAnEarlierRunEndsAsItsRowSays) {
    for (const leftover_row& row : leftover_rows()) {
        SCOPED_TRACE(row.what);
        for (const std::string& name : folder.names()) std::filesystem::remove(utf8_path(folder.path_of(name)));
        for (const folder_file& file : row.before) write_bytes(cfg + file.suffix, file.bytes);
        the_process().notices.clear();

        const int status = run(2048);
        if (row.completes) {
            EXPECT_EQ(status, exit_completed);
            EXPECT_EQ(output(), file_line());
        } else {
            EXPECT_EQ(status, exit_failed);
            EXPECT_NE(output().find("FileCreateFailure : Unable to create file \"" + cfg + "\": it is missing" +
                                    row.missing + "\r\n"),
                      std::string::npos)
                << output();
        }
        EXPECT_EQ(the_process().notices, row.notices);
        std::vector<folder_file> expected = row.after;
        std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.suffix < b.suffix; });
        EXPECT_EQ(folder_files(), expected);
    }
}

}  // namespace

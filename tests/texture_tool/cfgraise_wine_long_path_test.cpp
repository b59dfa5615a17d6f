// Paths beyond MAX_PATH and folder names beyond the ANSI code page.

#include "cfgraise_wine_support.h"
#include "long_wide_paths.h"

#include <cstring>


namespace {

// 258 characters: room for the path, none for a temporary name beside it
// in the plain form.
TEST_F(Cfgraise, PathOf258CharactersIsWritten) {
    const std::size_t tail = std::string("\\Microsoft\\FSX\\fsx.CFG").size();
    const std::string deep = appdata + "\\" + std::string(258 - tail - appdata.size() - 1, 'd');
    ASSERT_EQ(deep.size() + tail, 258u);
    const std::string deep_folder = deep + "\\Microsoft\\FSX";
    const std::string deep_cfg = deep_folder + "\\fsx.CFG";
    // Its folder has 250 characters, more than CreateDirectory takes plainly.
    make_folders(utf8_path(deep_folder));
    write_wide(utf8_path(deep_cfg), graphics("1024"));
    launch_options options = started_with({"APPDATA=" + deep});
    const tool_run result = run(cfgraise, options);
    EXPECT_EQ(result.exit_status, 0u) << result.output;
    EXPECT_EQ(result.output, redirected("File: " + deep_cfg + "\r\n"));
    EXPECT_EQ(read_wide(utf8_path(deep_cfg)), graphics("2048"));
    EXPECT_EQ(entries_in(utf8_path(deep_folder)), 1u);
}

// A user name that the ANSI code page holds only in part: the file is found
// and raised; the line, redirected, carries the code page's bytes, with "?"
// for each letter it lacks.
TEST_F(Cfgraise, UserNameBeyondTheAnsiCodePage) {
    if (GetACP() != 1252) GTEST_SKIP() << "the expected line is that of code page 1252, this is " << GetACP();
    const std::string user = "\xC5\x81ukasz_\xC3\xA9_\xE6\x97\xA5\xE6\x9C\xAC";  // Łukasz_é_日本
    const std::string roaming = appdata + "\\Users\\" + user + "\\AppData\\Roaming";
    const fs::path folder_path = utf8_path(roaming + "\\Microsoft\\FSX");
    make_folders(folder_path);
    write_wide(folder_path / "fsx.CFG", graphics("1024"));

    const tool_run result = run(cfgraise, started_with({"APPDATA=" + roaming}));
    EXPECT_EQ(result.exit_status, 0u) << result.output;
    EXPECT_EQ(result.output,
              redirected("File: " + appdata) + "\\Users\\?ukasz_\xE9_??\\AppData\\Roaming\\Microsoft\\FSX\\fsx.CFG\r\n");
    EXPECT_EQ(read_wide(folder_path / "fsx.CFG"), graphics("2048"));
    EXPECT_EQ(entries_in(folder_path), 1u);
}

// A path well beyond MAX_PATH, as a deep profile folder gives.
TEST_F(Cfgraise, PathOfAbout300CharactersIsRaised) {
    std::string deep = appdata;
    while (deep.size() < 270) deep += "\\" + std::string(40, 'p');
    const fs::path folder_path = utf8_path(deep + "\\Microsoft\\FSX");
    make_folders(folder_path);
    write_wide(folder_path / "fsx.CFG", graphics("1024"));
    ASSERT_GE(deep.size() + std::strlen("\\Microsoft\\FSX\\fsx.CFG"), 290u);

    const tool_run result = run(cfgraise, started_with({"APPDATA=" + deep}));
    EXPECT_EQ(result.exit_status, 0u) << result.output;
    EXPECT_EQ(result.output, redirected("File: " + deep + "\\Microsoft\\FSX\\fsx.CFG\r\n"));
    EXPECT_EQ(read_wide(folder_path / "fsx.CFG"), graphics("2048"));
    EXPECT_EQ(entries_in(folder_path), 1u);
    remove_tree(utf8_path(appdata + "\\" + std::string(40, 'p')));
}

// A relative APPDATA is taken from the current folder; where the two make
// a path beyond MAX_PATH though the given one is short, the long form is
// still chosen, on the full path.
TEST_F(Cfgraise, RelativeAppdataBeyondMaxPathOnceMadeFull) {
    const std::string current = appdata + "\\" + std::string(200 - appdata.size() - 1, 'c');
    const std::string relative = std::string(40, 'r');
    const fs::path folder_path = utf8_path(current + "\\" + relative + "\\Microsoft\\FSX");
    make_folders(folder_path);
    write_wide(folder_path / "fsx.CFG", graphics("1024"));
    const std::string given = relative + "\\Microsoft\\FSX\\fsx.CFG";
    ASSERT_LT(given.size(), 100u);
    ASSERT_GT(current.size() + 1 + given.size(), 259u);

    const tool_run result = run(cfgraise, started_with({"SystemRoot=C:\\windows", "APPDATA=" + relative}, current));
    EXPECT_EQ(result.exit_status, 0u) << result.output;
    EXPECT_EQ(result.output, redirected("File: " + given + "\r\n"));
    EXPECT_EQ(read_wide(folder_path / "fsx.CFG"), graphics("2048"));
    EXPECT_EQ(entries_in(folder_path), 1u);
}

}  // namespace

// cfgraise.exe on a disk that is full. Run under Wine by cfgraise_full_disk_test.sh,
// which mounts two small disks and passes their folders:
//   --tools=<folder of cfgraise.exe>
//   --full=<disk with no byte left>      (the new text cannot be written)
//   --no-inodes=<disk with no file left> (no temporary file can be made, so
//                                         the file is written in place)
//   --roomy=<disk with room to spare>    (the same run succeeds there)
// Each disk holds Microsoft\FSX\fsx.CFG with a value below the floor, so the
// tool must try to rewrite it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "tool_launcher.h"

namespace {

std::string tools_folder, full_disk, no_inodes_disk, roomy_disk;

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> folder_entries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

struct disk_case {
    const char* what;
    const std::string* disk;
    const char* message;
};

// Whichever step runs out of room, the run ends with the failure report and
// status 217, and the file and its folder are as they were.
TEST(FullDisk, RewriteFailsAndLeavesTheFileAsItWas) {
    const std::string path_tail = "\\Microsoft\\FSX\\fsx.CFG";
    const disk_case cases[] = {
        {"no byte left for the new text", &full_disk, "Stream write error"},
    };
    for (const disk_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string cfg = *c.disk + path_tail;
        const std::string folder = *c.disk + "\\Microsoft\\FSX";
        const std::string before = read_bytes(cfg);
        ASSERT_FALSE(before.empty()) << cfg;

        launch_options options;
        options.environment = {"APPDATA=" + *c.disk};
        const tool_run run = run_tool(tools_folder + "\\cfgraise.exe", options);

        EXPECT_EQ(run.exit_status, 217u) << run.output;
        EXPECT_EQ(run.output.rfind("File: " + cfg + "\r\n", 0), 0u) << run.output;
        EXPECT_NE(run.output.find("An unhandled exception occurred at $"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(read_bytes(cfg), before) << "the file changed";
        EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"fsx.CFG"})
            << "something was left beside the file";
    }
}

// The same run on a disk of the same kind with room succeeds, so the
// failure above comes from the lack of room alone; on a disk with room but
// no file left, the file is written in place and nothing is left beside it.
TEST(FullDisk, SameRunSucceedsWhereThereIsRoom) {
    for (const std::string* disk : {&roomy_disk, &no_inodes_disk}) {
        SCOPED_TRACE(*disk);
        const std::string cfg = *disk + "\\Microsoft\\FSX\\fsx.CFG";
        launch_options options;
        options.environment = {"APPDATA=" + *disk};
        const tool_run run = run_tool(tools_folder + "\\cfgraise.exe", options);
        EXPECT_EQ(run.exit_status, 0u) << run.output;
        EXPECT_EQ(read_bytes(cfg).rfind("[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n", 0), 0u);
        EXPECT_EQ(folder_entries(*disk + "\\Microsoft\\FSX"), std::vector<std::string>{"fsx.CFG"});
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--tools=", 0) == 0) tools_folder = arg.substr(8);
        if (arg.rfind("--full=", 0) == 0) full_disk = arg.substr(7);
        if (arg.rfind("--no-inodes=", 0) == 0) no_inodes_disk = arg.substr(12);
        if (arg.rfind("--roomy=", 0) == 0) roomy_disk = arg.substr(8);
    }
    if (tools_folder.empty() || full_disk.empty() || no_inodes_disk.empty() || roomy_disk.empty()) {
        std::fprintf(stderr, "usage: cfgraise_full_disk_wine_test --tools=DIR --full=DIR --no-inodes=DIR --roomy=DIR\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}

// The document against the real file system: what is refused, and that a
// refused write leaves the file and the folder as they were.

#include "ini_document.h"
#include "ini_outline.h"
#include "scratch_folder.h"
#include "tool_failure.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string below_floor = "[GRAPHICS]\nTEXTURE_MAX_LOAD=1024\n";

// Runs the write and returns the failure it raised.
tool_failure failed_write(ini_document& document) {
    try {
        ini_write_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 2048);
    } catch (const tool_failure& failure) {
        return failure;
    }
    ADD_FAILURE() << "the write succeeded";
    return {};
}

class FileLayer : public testing::Test {
protected:
    scratch_folder folder;
    std::string path = folder.path_of("fsx.CFG");
};

TEST_F(FileLayer, DirectoryAtThePathReadsAsNoFileAndCannotBeCreated) {
    fs::create_directory(path);
    ini_document document = ini_open(path);
    EXPECT_EQ(ini_read_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 0), 0);

    const tool_failure failure = failed_write(document);
    EXPECT_EQ(failure.kind, failure_kind::file_create);
    EXPECT_EQ(failure.message, "Unable to create file \"" + path + "\"");
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"fsx.CFG"});
}

TEST_F(FileLayer, MissingFolderIsNeverCreated) {
    const std::string inside = folder.path_of("FSX") + "/fsx.CFG";
    ini_document document = ini_open(inside);

    const tool_failure failure = failed_write(document);
    EXPECT_EQ(failure.kind, failure_kind::file_create);
    EXPECT_EQ(failure.message, "Unable to create file \"" + inside + "\"");
    EXPECT_TRUE(folder.names().empty());
}

TEST_F(FileLayer, ReadOnlyFileIsReadButNeverReplaced) {
    write_bytes(path, below_floor);
    make_read_only(path, true);
    ini_document document = ini_open(path);
    EXPECT_EQ(ini_read_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 0), 1024);

    const tool_failure failure = failed_write(document);
    EXPECT_EQ(failure.kind, failure_kind::file_create);
    EXPECT_EQ(failure.message, "Unable to create file \"" + path + "\"");
    EXPECT_EQ(read_bytes(path), below_floor);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"fsx.CFG"});
    // The model holds the change all the same.
    EXPECT_EQ(ini_read_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 0), 2048);

    make_read_only(path, false);
    ini_save(document);
    EXPECT_EQ(read_bytes(path), "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n");
}

TEST_F(FileLayer, LeftoverTemporaryFilesAreNotTouched) {
    write_bytes(path, below_floor);
    write_bytes(path + ".tmp", "someone's");
    write_bytes(path + ".tmp1", "someone else's");
    ini_document document = ini_open(path);
    ini_write_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 2048);

    EXPECT_EQ(read_bytes(path), "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n");
    EXPECT_EQ(read_bytes(path + ".tmp"), "someone's");
    EXPECT_EQ(read_bytes(path + ".tmp1"), "someone else's");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"fsx.CFG", "fsx.CFG.tmp", "fsx.CFG.tmp1"}));
}

#ifndef _WIN32
TEST_F(FileLayer, ReplacementKeepsThePermissions) {
    write_bytes(path, below_floor);
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(path, mode);
    ini_document document = ini_open(path);
    ini_write_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 2048);
    EXPECT_EQ(fs::status(path).permissions(), mode);
}
#endif

TEST_F(FileLayer, LargeFileSurvivesARewriteWhole) {
    std::string before = "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=1024\r\n";
    for (int section = 0; section < 300; ++section) {
        before += "\r\n[S" + std::to_string(section) + "]\r\n";
        for (int entry = 0; entry < 40; ++entry) {
            before += "key" + std::to_string(entry) + "=value " + std::to_string(section * entry) + "\r\n";
        }
    }
    write_bytes(path, before);
    ini_document document = ini_open(path);
    ini_write_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 2048);

    std::string after = before;
    after.replace(after.find("1024"), 4, "2048");
    EXPECT_EQ(read_bytes(path), after);
}

TEST(Failure, CarriesTheAddressesOfWhereItArose) {
    ini_document document = ini_open_bytes("", "");
    const tool_failure failure = failed_write(document);
    EXPECT_EQ(failure.message, "Unable to create file \"\"");
    EXPECT_GT(failure.address_count, 1u);
    EXPECT_NE(failure.addresses[0], 0u);
}

}  // namespace

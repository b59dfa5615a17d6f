// The golden files: in golden/, NAME.ini is a configuration file as a user
// has it and NAME.expected the file after the tool has run on it (raised
// GRAPHICS / TEXTURE_MAX_LOAD to 2048 where it is lower), byte for byte;
// the name says the rule it shows. A NAME.expected without NAME.ini starts
// from no file. A file the tool refuses stays as it was. The build puts
// them into the program (golden_files.inc).

#include "ini_document.h"
#include "memory_files.h"
#include "tool_failure.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

struct golden_file {
    const char* rule;
    std::optional<std::string_view> input;  // none: no file
    std::optional<std::string_view> expected;
};

const golden_file golden_files[] = {
#include "golden_files.inc"
};

// What the tool does to the file: the value read, and the floor written
// when the value is lower.
std::string after_the_tool(std::optional<std::string_view> before) {
    const std::string path = "C:\\Users\\pilot\\AppData\\Roaming\\Microsoft\\FSX\\fsx.CFG";
    memory_files files;
    if (before) files.files[path] = *before;
    try {
        ini_document document = ini_open(path, files);
        if (ini_read_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 0) < 2048) {
            ini_write_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 2048);
        }
    } catch (const tool_failure&) {
    }
    return files.files.count(path) ? files.files[path] : "(no file)";
}

TEST(GoldenFiles, EachFileComesOutAsExpected) {
    ASSERT_GT(std::size(golden_files), 0u);
    for (const golden_file& golden : golden_files) {
        SCOPED_TRACE(golden.rule);
        ASSERT_TRUE(golden.expected);
        EXPECT_EQ(after_the_tool(golden.input), *golden.expected) << golden.rule;
    }
}

}  // namespace

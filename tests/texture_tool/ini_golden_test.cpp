// The golden files: in golden/, NAME.ini is a configuration file as a user
// has it and NAME.expected the file after the tool has run on it (raised
// GRAPHICS / TEXTURE_MAX_LOAD to 2048 where it is lower), byte for byte;
// the name says the rule it shows. A NAME.expected without NAME.ini starts
// from no file. A file the tool refuses stays as it was. The build puts
// them into the program (golden_files.inc).
//
// Each pair runs on the in-memory files and in a real folder (the platform's
// file layer, so under Wine the Win32 one); where the tool wrote, the model
// is then what the file holds, so saving it again changes nothing.

#include "ini_document.h"
#include "memory_files.h"
#include "scratch_folder.h"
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

// What the tool does to the document: the value read, and the floor written
// when the value is lower. True when it wrote.
bool raise_the_floor(ini_document& document) {
    if (ini_read_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 0) >= 2048) return false;
    ini_write_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 2048);
    return true;
}

TEST(GoldenFiles, EachFileComesOutAsExpectedInMemory) {
    ASSERT_GT(std::size(golden_files), 0u);
    const std::string path = "C:\\Users\\pilot\\AppData\\Roaming\\Microsoft\\FSX\\fsx.CFG";
    for (const golden_file& golden : golden_files) {
        SCOPED_TRACE(golden.rule);
        ASSERT_TRUE(golden.expected);
        memory_files files;
        if (golden.input) files.files[path] = *golden.input;
        try {
            ini_document document = ini_open(path, files);
            if (raise_the_floor(document)) {
                EXPECT_EQ(ini_render(document), *golden.expected);
                ini_save(document);
            }
        } catch (const tool_failure&) {
        }
        ASSERT_TRUE(files.files.count(path)) << "no file";
        EXPECT_EQ(files.files[path], *golden.expected);
    }
}

TEST(GoldenFiles, EachFileComesOutAsExpectedInAFolder) {
    for (const golden_file& golden : golden_files) {
        SCOPED_TRACE(golden.rule);
        scratch_folder folder;
        const std::string path = folder.path_of("fsx.CFG");
        if (golden.input) write_bytes(path, *golden.input);
        try {
            ini_document document = ini_open(path);
            if (raise_the_floor(document)) {
                EXPECT_EQ(ini_render(document), *golden.expected);
                ini_save(document);
            }
        } catch (const tool_failure&) {
        }
        EXPECT_EQ(folder.names(), std::vector<std::string>{"fsx.CFG"});
        EXPECT_EQ(read_bytes(path), *golden.expected);
    }
}

}  // namespace

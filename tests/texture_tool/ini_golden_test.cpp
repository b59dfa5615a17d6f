// The golden files: in golden/, NAME.ini is a configuration file as a user
// has it and NAME.expected the file after the tool has run on it (raised
// GRAPHICS / TEXTURE_MAX_LOAD to 2048 where it is lower), byte for byte;
// the name says the rule it shows. A NAME.expected without NAME.ini starts
// from no file. A file the tool refuses stays as it was, and the refusal is
// the one its row below names. The build puts them into the program
// (golden_files.inc).
//
// Each pair runs through the program's own rule (raise_file) on the
// in-memory files and in a real folder (the platform's file layer, so under
// Wine the Win32 one); where the tool wrote, the model is then what the
// file holds, so saving it again changes nothing.

#include "ini_document.h"
#include "memory_files.h"
#include "scratch_folder.h"
#include "texture_floor.h"
#include "tool_failure.h"

#include <gtest/gtest.h>

#include <map>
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

// The pairs the tool refuses, by the kind of the refusal.
const std::map<std::string_view, failure_kind> refused_pairs = {
    {"utf16_text_is_never_written", failure_kind::utf16_text},
};

// Runs the tool's rule on the file at path, with the floor 2048. The
// refusal, if any, is the one the pair's row names; a pair that may not be
// refused fails here.
void raise_as_the_tool_does(const golden_file& golden, const std::string& path, file_ops& files) {
    MIN = 2048;
    CFG = {};
    const auto refused = refused_pairs.find(golden.rule);
    try {
        raise_file(path, files);
    } catch (const tool_failure& failure) {
        ASSERT_NE(refused, refused_pairs.end()) << failure.message;
        EXPECT_EQ(failure.kind, refused->second) << failure.message;
        return;
    }
    ASSERT_EQ(refused, refused_pairs.end()) << "not refused";
    if (golden.input != golden.expected) {
        EXPECT_EQ(ini_render(CFG), *golden.expected);
        ini_save(CFG);  // the model is what the file holds: nothing changes
    }
}

TEST(GoldenFiles, EachFileComesOutAsExpectedInMemory) {
    ASSERT_GT(std::size(golden_files), 0u);
    const std::string path = "C:\\Users\\pilot\\AppData\\Roaming\\Microsoft\\FSX\\fsx.CFG";
    for (const golden_file& golden : golden_files) {
        SCOPED_TRACE(golden.rule);
        ASSERT_TRUE(golden.expected);
        memory_files files;
        if (golden.input) files.files[path] = *golden.input;
        raise_as_the_tool_does(golden, path, files);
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
        raise_as_the_tool_does(golden, path, platform_file_ops());
        EXPECT_EQ(folder.names(), std::vector<std::string>{"fsx.CFG"});
        EXPECT_EQ(read_bytes(path), *golden.expected);
    }
}

}  // namespace

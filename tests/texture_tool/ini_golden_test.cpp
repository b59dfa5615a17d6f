// The golden files: in golden/, NAME.ini is a configuration file as a user
// has it and NAME.expected the file after the tool has run on it (raised
// GRAPHICS / TEXTURE_MAX_LOAD to 2048 where it is lower), byte for byte;
// the name says the rule it shows. A NAME.expected without NAME.ini starts
// from no file. A file the tool refuses stays as it was.

#include "ini_document.h"
#include "memory_files.h"
#include "tool_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path golden = fs::path(INI_GOLDEN_DIR);

std::optional<std::string> bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the tool does to the file: the value read, and the floor written
// when the value is lower.
std::string after_the_tool(const std::optional<std::string>& before) {
    const std::string path = "C:\\Users\\pilot\\AppData\\Roaming\\Microsoft\\FSX\\fsx.CFG";
    memory_files files;
    if (before) files.files[path] = *before;
    const file_ops ops = files.ops();
    try {
        ini_document document = ini_open(path, ops);
        if (ini_read_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 0) < 2048) {
            ini_write_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 2048);
        }
    } catch (const tool_failure&) {
    }
    return files.files.count(path) ? files.files[path] : "(no file)";
}

TEST(GoldenFiles, EachFileComesOutAsExpected) {
    std::vector<fs::path> expected;
    for (const auto& item : fs::directory_iterator(golden)) {
        if (item.path().extension() == ".expected") expected.push_back(item.path());
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_FALSE(expected.empty()) << golden;
    for (const fs::path& out : expected) {
        const std::string rule = out.stem().string();
        SCOPED_TRACE(rule);
        fs::path in = out;
        in.replace_extension(".ini");
        EXPECT_EQ(after_the_tool(bytes_of(in)), *bytes_of(out)) << rule;
    }
}

}  // namespace

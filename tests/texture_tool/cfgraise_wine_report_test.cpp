// Runs that fail: the report's form, its real code addresses, and that
// nothing is created or changed.

#include "cfgraise_wine_support.h"
#include "long_wide_paths.h"
#include "pe_image.h"

#include <regex>
#include <winioctl.h>

namespace {

TEST_F(Cfgraise, MissingFolderFailsAndCreatesNothing) {
    for (const tool_build& build : builds) {
        SCOPED_TRACE(build.file);
        const tool_run result = run(build);
        expect_failure(result, "FileCreateFailure", "Unable to create file \"" + cfg + "\"");
        EXPECT_TRUE(fs::is_empty(folder.root()));
    }
}

TEST_F(Cfgraise, FailureReportHasItsFormAndRealCodeAddresses) {
    for (const tool_build& build : builds) {
        SCOPED_TRACE(build.file);
        const tool_run result = run(build);
        EXPECT_EQ(result.exit_status, 217u);
        const std::vector<std::string> lines = crlf_lines(result.output);
        ASSERT_GE(lines.size(), 6u) << result.output;

        EXPECT_EQ(lines[0] + "\r\n", file_line());
        std::smatch at;
        ASSERT_TRUE(std::regex_match(lines[1], at,
                                     std::regex(R"(An unhandled exception occurred at \$([0-9A-F]{8}) :)")))
            << lines[1];
        EXPECT_EQ(lines[2], redirected("FileCreateFailure : Unable to create file \"" + cfg + "\""));
        EXPECT_EQ(lines.back(), "");

        const auto sections = code_sections(long_form(utf8_path(program(build))));
        ASSERT_FALSE(sections.empty()) << "no code section read from " << build.file;
        std::vector<std::uint32_t> stack;
        for (std::size_t line = 3; line + 1 < lines.size(); ++line) {
            std::smatch address;
            ASSERT_TRUE(std::regex_match(lines[line], address, std::regex(R"(  \$([0-9A-F]{8}))")))
                << lines[line];
            stack.push_back(std::stoul(address[1], nullptr, 16));
        }
        // The place of the failure, and at least the calls that led to it.
        ASSERT_GE(stack.size(), 3u);
        EXPECT_EQ(stack[0], std::stoul(at[1], nullptr, 16));
        for (std::uint32_t address : stack) {
            const std::uint32_t offset = address - static_cast<std::uint32_t>(result.image_base);
            const bool in_code = std::any_of(sections.begin(), sections.end(), [&](const auto& range) {
                return offset >= range.first && offset < range.second;
            });
            EXPECT_TRUE(in_code) << std::hex << address << " outside the code of " << build.file;
        }
        EXPECT_NE(stack[0], stack[1]);
    }
}

TEST_F(Cfgraise, DirectoryAtThePathFails) {
    fs::create_directories(utf8_path(cfg));
    const tool_run result = run(cfgraise);
    expect_failure(result, "FileCreateFailure", "Unable to create file \"" + cfg + "\"");
    EXPECT_TRUE(fs::is_directory(utf8_path(cfg)));
    EXPECT_TRUE(fs::is_empty(utf8_path(cfg)));
}

// A file larger than the 32-bit program can hold (sparse, so that it
// costs no disk) ends in the out-of-memory report and stays as it was.
TEST_F(Cfgraise, FileTooLargeForMemoryIsReportedAndLeftAlone) {
    place("");
    HANDLE file = CreateFileW(utf16_of(cfg).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // NTFS gives a file its clusters as it grows unless it is sparse.
    DWORD returned = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end{};
    end.QuadPart = std::int64_t{3} << 30;
    ASSERT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);
    set_written_long_ago(cfg);
    remember_time();
    const tool_run result = run(cfgraise);
    expect_failure(result, "OutOfMemory", "Out of memory");
    EXPECT_EQ(fs::file_size(utf8_path(cfg)), std::uintmax_t{3} << 30);
    EXPECT_EQ(written_at(cfg), written_at_start);
    EXPECT_EQ(folder_names(), std::vector<std::string>{"fsx.CFG"});
}

}  // namespace

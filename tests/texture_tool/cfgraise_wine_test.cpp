// The real cfgraise.exe and cfgraise4k.exe, started with APPDATA pointing
// into a folder of the test's own. Run under Wine with --tools=<folder of
// the executables>.

#include "arguments_rows.h"
#include "floor_rule_rows.h"
#include "refused_output_rows.h"
#include "scratch_folder.h"
#include "tool_launcher.h"
#include "under_wine.h"
#include "utf16_rows.h"
#include "wide_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <cwchar>
#include <iostream>
#include <regex>
#include <stdexcept>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <winioctl.h>
#include <shellapi.h>

namespace fs = std::filesystem;

namespace {

// Set by main from --tools= before any test runs. main ends with status 2 when it is empty, so the
// tests can append "\\" and a file name without checking.
std::string tools_folder;

// The floor is the smallest value the executable leaves in the file. The floor-rule test also uses
// it to pick which column of a row to compare with.
struct tool_build {
    const char* file;
    int floor;
};

const tool_build cfgraise{"cfgraise.exe", 2048};
const tool_build cfgraise4k{"cfgraise4k.exe", 4096};
const tool_build builds[] = {cfgraise, cfgraise4k};

// An empty environment does not reach the tool through Cfgraise::run, which puts its default in
// place of an empty list. A test that wants its own environment must therefore name at least one
// entry.
launch_options started_with(std::vector<std::string> environment, std::string folder = {},
                            std::string arguments = {}) {
    launch_options options;
    options.environment = std::move(environment);
    options.current_folder = std::move(folder);
    options.arguments = std::move(arguments);
    return options;
}

// graphics("1024") gives "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=1024\r\n". Tests build both the file they
// place and the file they expect with it, so a comparison shows that nothing but the number
// changed.
std::string graphics(const std::string& value) {
    return "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=" + value + "\r\n";
}

// The file's last write time, or nothing when it is not there.
std::optional<ULONGLONG> written_at(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(utf16_of(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    // The high half is widened before the shift, because shifting a 32-bit DWORD by 32 is
    // undefined. High 1 and low 0 give 4294967296.
    return (ULONGLONG(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

// Moves the write time far into the past, so that a rewrite during the test gives a different time
// even when it follows within the file system's time resolution.
void set_written_long_ago(const std::string& path) {
    HANDLE file = CreateFileW(utf16_of(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // A failed ASSERT here returns from this helper only; the calling test goes on with the
    // failure recorded.
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The third field is the day of the week, which SystemTimeToFileTime ignores; the fourth is
    // the day and the fifth the hour.
    SYSTEMTIME when{2001, 1, 1, 1, 12, 0, 0, 0};
    FILETIME stamp{};
    SystemTimeToFileTime(&when, &stamp);
    // The two null pointers leave creation and access time as they are.
    SetFileTime(file, nullptr, nullptr, &stamp);
    CloseHandle(file);
}

// What a redirected run writes for a text: its bytes in the ANSI code page
// (every letter of the test's own folders is one the code page holds).
std::string redirected(const std::string& text) {
    const std::wstring units = utf16_of(text);
    // WideCharToMultiByte reports an error for a length of zero, so empty text is answered here.
    if (units.empty()) return {};
    const int length = static_cast<int>(units.size());
    // The first call only measures. With an explicit length no terminator is counted, so the
    // string gets exactly the text's bytes, which in a multi-byte code page can be more than the
    // number of UTF-16 units.
    const int needed = WideCharToMultiByte(CP_ACP, 0, units.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, units.data(), length, bytes.data(), needed, nullptr, nullptr);
    return bytes;
}

// Splits at each CR LF and drops the separators: "a\r\n\r\n" gives "a" and an empty line. Text
// after the last CR LF is not returned as a line, but it makes the first expectation below fail.
std::vector<std::string> crlf_lines(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = output.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(output.substr(start, end - start));
    }
    EXPECT_EQ(start, output.size()) << "output does not end with CR LF";
    // The split looks for the pair only, so "a\nb\r\n" arrives as the single line "a\nb". This
    // check catches it.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a lone CR or LF in " << line;
    }
    return lines;
}

// Names of folders beyond the ANSI code page, and paths beyond MAX_PATH,
// made and read through the wide calls.
std::wstring long_form(const fs::path& path) { return L"\\\\?\\" + path.wstring(); }

void make_folders(const fs::path& path) {
    if (GetFileAttributesW(long_form(path).c_str()) != INVALID_FILE_ATTRIBUTES) return;
    make_folders(path.parent_path());
    ASSERT_TRUE(CreateDirectoryW(long_form(path).c_str(), nullptr)) << GetLastError();
}

// A missing file gives a text that matches no expected content, so a comparison fails with a
// readable message.
std::string read_wide(const fs::path& path) { return read_wide_file(long_form(path)).value_or("<no file>"); }

// The address ranges of the executable's code sections, relative to its base.
std::vector<std::pair<std::uint32_t, std::uint32_t>> code_sections(const std::string& program) {
    const std::string image = read_wide(utf8_path(program));
    // This also catches a missing executable: the placeholder text from read_wide is 9 bytes,
    // shorter than the 64-byte DOS header.
    if (image.size() < sizeof(IMAGE_DOS_HEADER)) throw std::runtime_error("cannot read " + program);
    IMAGE_DOS_HEADER dos;
    // Headers are copied out with memcpy because their offsets in the image need not suit the
    // alignment of the structures.
    std::memcpy(&dos, image.data(), sizeof dos);
    IMAGE_NT_HEADERS32 nt;
    std::memcpy(&nt, image.data() + dos.e_lfanew, sizeof nt);
    // The section table starts right behind the optional header, whose size the file header
    // states. With an optional header of 224 bytes the table lies 24 + 224 = 248 bytes after the
    // start of the NT headers.
    const std::size_t table = dos.e_lfanew + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                              nt.FileHeader.SizeOfOptionalHeader;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    for (unsigned at = 0; at < nt.FileHeader.NumberOfSections; ++at) {
        IMAGE_SECTION_HEADER section;
        std::memcpy(&section, image.data() + table + at * sizeof section, sizeof section);
        if (section.Characteristics & IMAGE_SCN_CNT_CODE) {
            // The end is exclusive: a section at 0x1000 with a virtual size of 0x2000 gives 0x1000
            // and 0x3000. Virtual addresses are used, not file offsets, because they are compared
            // with addresses from a running process.
            ranges.emplace_back(section.VirtualAddress, section.VirtualAddress + section.Misc.VirtualSize);
        }
    }
    return ranges;
}


// The owner, group and access list as one block of bytes, for comparing a file before and after a
// run. The result is empty when they cannot be read.
std::vector<char> security_of(const std::string& path) {
    // The audit list is left out because reading it needs a privilege that ordinary accounts lack.
    constexpr SECURITY_INFORMATION parts =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD needed = 0;
    // This call is expected to fail for want of a buffer; it is made for the size it leaves in
    // needed.
    GetFileSecurityW(utf16_of(path).c_str(), parts, nullptr, 0, &needed);
    std::vector<char> descriptor(needed);
    if (needed == 0 || !GetFileSecurityW(utf16_of(path).c_str(), parts, descriptor.data(), needed, &needed)) return {};
    return descriptor;
}

// Each test gets a new object and so a scratch folder of its own. The usual order is place, then
// remember_time, then run, then the expectations; the checks for an unchanged file compare with
// the time remembered before the run.
class Cfgraise : public testing::Test {
protected:
    // The order of these members matters: each of the strings below is initialised from a member
    // above it.
    scratch_folder folder;
    std::string appdata = utf8_text(folder.root());
    std::string fsx_folder = appdata + "\\Microsoft\\FSX";
    std::string cfg = fsx_folder + "\\fsx.CFG";

    static std::string program(const tool_build& build) { return tools_folder + "\\" + build.file; }

    // Writes the file and then moves its time back, in that order, since writing would set the
    // time to now. The time is therefore only worth remembering after this call.
    void place(const std::string& bytes) {
        fs::create_directories(utf8_path(fsx_folder));
        write_bytes(cfg, bytes);
        set_written_long_ago(cfg);
    }

    tool_run run(const tool_build& build, launch_options options = {}) {
        // Only an empty environment is replaced; other options, such as the current folder, are
        // kept. A given list is passed on as it is, without SystemRoot or APPDATA being added.
        if (options.environment.empty()) {
            options.environment = {"SystemRoot=C:\\windows", "APPDATA=" + appdata};
        }
        return run_tool(program(build), options);
    }

    // Converted to the ANSI code page because the tool's output is compared as the bytes of a
    // redirected run.
    std::string file_line() const { return redirected("File: " + appdata + "\\Microsoft\\FSX\\fsx.CFG\r\n"); }

    // The run failed with this message after printing the file line.
    void expect_failure(const tool_run& result, const std::string& kind, const std::string& message) {
        EXPECT_EQ(result.exit_status, 217u);
        const std::vector<std::string> lines = crlf_lines(result.output);
        ASSERT_GE(lines.size(), 4u) << result.output;
        EXPECT_EQ(lines[0] + "\r\n", file_line());
        EXPECT_EQ(lines[2], redirected(kind + " : " + message));
    }

    // Needs remember_time after the last change the test made. It also requires fsx.CFG to be the
    // only entry in its folder, so a leftover temporary file fails it, and so would a second file
    // put there by the test.
    void expect_untouched(const std::string& bytes) {
        EXPECT_EQ(read_bytes(cfg), bytes);
        // Equal bytes alone would not show a rewrite with the same content; the write time does.
        EXPECT_EQ(written_at(cfg), written_at_start);
        EXPECT_EQ(folder_names(), std::vector<std::string>{"fsx.CFG"});
    }

    std::vector<std::string> folder_names() const {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(utf8_path(fsx_folder))) {
            names.push_back(utf8_text(item.path().filename()));
        }
        // Directory iteration has no fixed order, so the names are sorted before tests compare
        // them with a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::optional<ULONGLONG> written_at_start;
    void remember_time() { written_at_start = written_at(cfg); }
};

TEST_F(Cfgraise, RaisesToTheFloorOrLeavesTheFileAlone) {
    for (const floor_rule_row& row : floor_rule_rows) {
        for (const tool_build& build : builds) {
            SCOPED_TRACE(std::string(build.file) + ": " + row.what);
            fs::create_directories(utf8_path(fsx_folder));
            // Clears what the previous build or row left, so that a row without a before text
            // starts with no file. Removing a file that is not there is not an error.
            fs::remove(utf8_path(cfg));
            if (row.before) place(row.before);
            remember_time();
            const tool_run result = run(build);
            EXPECT_EQ(result.exit_status, 0u);
            EXPECT_EQ(result.output, file_line());
            // A null after text means that this build must not write. Such a row needs a before
            // text, because the else branch builds a string from it.
            const char* after = build.floor == 2048 ? row.after_2048 : row.after_4096;
            if (after) {
                EXPECT_EQ(read_bytes(cfg), after);
                // For a row that starts without a file the remembered time is nullopt, which
                // differs from any time, so the check holds for creation as well as for rewriting.
                EXPECT_NE(written_at(cfg), written_at_start);
                EXPECT_EQ(folder_names(), std::vector<std::string>{"fsx.CFG"});
            } else {
                expect_untouched(row.before);
            }
        }
    }
}

// place is not called, so Microsoft\FSX does not exist. The scratch folder must still be empty
// afterwards, which shows that the tool makes no folders on its way to the failure.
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
        // The report ends in a blank line: the last address is followed by two CR LF pairs, which
        // the split turns into an empty last entry.
        EXPECT_EQ(lines.back(), "");

        const auto sections = code_sections(program(build));
        std::vector<std::uint32_t> stack;
        for (std::size_t line = 3; line + 1 < lines.size(); ++line) {
            std::smatch address;
            ASSERT_TRUE(std::regex_match(lines[line], address, std::regex(R"(  \$([0-9A-F]{8}))")))
                << lines[line];
            stack.push_back(std::stoul(address[1], nullptr, 16));
        }
        // The place of the failure, and at least the calls that led to it.
        ASSERT_GE(stack.size(), 3u);
        // The address in the headline must be the first one of the stack.
        EXPECT_EQ(stack[0], std::stoul(at[1], nullptr, 16));
        for (std::uint32_t address : stack) {
            // Subtracting the base at which this run was loaded makes the address comparable with
            // the section table. With a base of 0x00400000, 0x00401234 becomes 0x1234, inside a
            // section that spans 0x1000 to 0x3000.
            const std::uint32_t offset = address - static_cast<std::uint32_t>(result.image_base);
            const bool in_code = std::any_of(sections.begin(), sections.end(), [&](const auto& range) {
                return offset >= range.first && offset < range.second;
            });
            EXPECT_TRUE(in_code) << std::hex << address << " outside the code of " << build.file;
        }
        // The second entry must be a caller and not the place of the failure listed twice.
        EXPECT_NE(stack[0], stack[1]);
    }
}

// Runs that differ only in the environment they are given and the file
// line they print; each raises the file APPDATA leads to.
struct environment_case {
    // Environment and line are functions because the scratch folder's path is known only once a
    // test object exists, long after this table is initialised. Lambdas without captures convert
    // to these plain pointers.
    const char* what;
    std::vector<std::string> (*environment)(const std::string& appdata);
    const char* arguments;
    std::string (*line)(const std::string& appdata);
};

// Returns UTF-8, unlike Cfgraise::file_line; the parameterised test applies redirected itself.
std::string usual_line(const std::string& appdata) { return "File: " + appdata + "\\Microsoft\\FSX\\fsx.CFG\r\n"; }

const environment_case environment_cases[] = {
    {"the only output is the file line",
     [](const std::string& appdata) { return std::vector<std::string>{"APPDATA=" + appdata}; }, "", usual_line},
    {"the name is matched ignoring case, in its order",
     [](const std::string& appdata) {
         // Both names match when case is ignored, so the first entry has to win. Were the later
         // one taken, the file line would show C:\elsewhere and the scratch file would stay at
         // 1024.
         return std::vector<std::string>{"PATH=C:\\windows", "appData=" + appdata, "APPDATA=C:\\elsewhere"};
     },
     "", usual_line},
    {"a trailing backslash is kept, doubled",
     [](const std::string& appdata) { return std::vector<std::string>{"APPDATA=" + appdata + "\\"}; }, "",
     [](const std::string& appdata) { return "File: " + appdata + "\\\\Microsoft\\FSX\\fsx.CFG\r\n"; }},
};

class CfgraiseEnvironment : public Cfgraise, public testing::WithParamInterface<environment_case> {};

TEST_P(CfgraiseEnvironment, PrintsTheLineAndRaisesTheFile) {
    const environment_case& c = GetParam();
    place(graphics("1024"));
    // Each case supplies at least one entry, so run does not fall back to its default environment.
    // Two of the three cases thus run without SystemRoot as well.
    const tool_run result = run(cfgraise, started_with(c.environment(appdata), {}, c.arguments));
    EXPECT_EQ(result.exit_status, 0u);
    EXPECT_EQ(result.output, redirected(c.line(appdata)));
    EXPECT_EQ(read_bytes(cfg), graphics("2048"));
}

INSTANTIATE_TEST_SUITE_P(Environments, CfgraiseEnvironment, testing::ValuesIn(environment_cases));

// Without APPDATA the prefix is empty and the path becomes \Microsoft\FSX\fsx.CFG, which Windows
// resolves against the root of the current drive, not against the current folder.
TEST_F(Cfgraise, UnsetAppdataNamesTheRootOfTheCurrentDrive) {
    // With that folder present the run might find or create a file there, outside the scratch
    // folder, and the last check could not hold.
    if (fs::exists("C:\\Microsoft")) GTEST_SKIP() << "C:\\Microsoft exists in this prefix";
    const tool_run result = run(cfgraise, started_with({"PATH=C:\\windows"}, appdata));
    EXPECT_EQ(result.exit_status, 217u);
    const std::vector<std::string> lines = crlf_lines(result.output);
    // The lines are checked here directly because expect_failure expects a file line that starts
    // with the scratch folder.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "File: \\Microsoft\\FSX\\fsx.CFG");
    EXPECT_EQ(lines[2], "FileCreateFailure : Unable to create file \"\\Microsoft\\FSX\\fsx.CFG\"");
    EXPECT_FALSE(fs::exists("C:\\Microsoft"));
}

TEST_F(Cfgraise, ReadOnlyFileIsReadButNeverReplaced) {
    for (const tool_build& build : builds) {
        SCOPED_TRACE(build.file);
        // 4096 satisfies both floors, so neither build has a reason to write and the read-only
        // attribute must not matter.
        place(graphics("4096"));
        SetFileAttributesW(utf16_of(cfg).c_str(), FILE_ATTRIBUTE_READONLY);
        remember_time();
        tool_run result = run(build);
        EXPECT_EQ(result.exit_status, 0u);
        EXPECT_EQ(result.output, file_line());
        expect_untouched(graphics("4096"));
        // The attribute is lifted so that the place call below can overwrite the file; the same is
        // done at the end of the loop for the next build and for the removal of the scratch
        // folder.
        SetFileAttributesW(utf16_of(cfg).c_str(), FILE_ATTRIBUTE_NORMAL);

        place(graphics("1024"));
        SetFileAttributesW(utf16_of(cfg).c_str(), FILE_ATTRIBUTE_READONLY);
        remember_time();
        // 1024 is below both floors, so this run has to write, and the refusal must leave the
        // bytes, the time and the attribute as they were.
        result = run(build);
        expect_failure(result, "FileCreateFailure", "Unable to create file \"" + cfg + "\"");
        expect_untouched(graphics("1024"));
        EXPECT_TRUE(GetFileAttributesW(utf16_of(cfg).c_str()) & FILE_ATTRIBUTE_READONLY);
        SetFileAttributesW(utf16_of(cfg).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_F(Cfgraise, DirectoryAtThePathFails) {
    // This makes fsx.CFG itself a folder. It must still be an empty folder after the run.
    fs::create_directories(utf8_path(cfg));
    const tool_run result = run(cfgraise);
    expect_failure(result, "FileCreateFailure", "Unable to create file \"" + cfg + "\"");
    EXPECT_TRUE(fs::is_directory(utf8_path(cfg)));
    EXPECT_TRUE(fs::is_empty(utf8_path(cfg)));
}

TEST_F(Cfgraise, FileHeldByAnotherProcess) {
    const struct {
        const char* what;
        // What the holder lets others do while its handle is open. With 0 even a file at 4096
        // fails, since it cannot be opened for reading; with reading shared, a file at the floor
        // passes because nothing needs writing. Sharing for writing as well does not turn the last
        // row into a success.
        DWORD share;
        std::string value;
        const char* kind;  // null: the run completes
        const char* message;
    } holds[] = {
        {"no sharing: not even read", 0, "4096", "FileOpenFailure", "Unable to open file"},
        {"no sharing, below the floor", 0, "1024", "FileOpenFailure", "Unable to open file"},
        {"shared for reading, at the floor", FILE_SHARE_READ, "2048", nullptr, nullptr},
        {"shared for reading, below the floor", FILE_SHARE_READ, "1024", "FileCreateFailure",
         "Unable to create file"},
        {"shared for reading and writing, below", FILE_SHARE_READ | FILE_SHARE_WRITE, "1024",
         "FileCreateFailure", "Unable to create file"},
    };
    for (const auto& h : holds) {
        SCOPED_TRACE(h.what);
        place(graphics(h.value));
        remember_time();
        HANDLE held = CreateFileW(utf16_of(cfg).c_str(), GENERIC_READ, h.share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const tool_run result = run(cfgraise);
        // Closed before the checks, because with no sharing this test could not read the file back
        // either.
        CloseHandle(held);
        if (h.kind) {
            expect_failure(result, h.kind, std::string(h.message) + " \"" + cfg + "\"");
        } else {
            EXPECT_EQ(result.exit_status, 0u);
            EXPECT_EQ(result.output, file_line());
        }
        expect_untouched(graphics(h.value));
    }
}

TEST_F(Cfgraise, RefusedOutputStopsTheRunBeforeTheFile) {
    for (const refused_output_row& row : refused_output_rows) {
        for (const tool_build& build : builds) {
            SCOPED_TRACE(std::string(build.file) + ": " + row.what);
            fs::create_directories(utf8_path(fsx_folder));
            fs::remove(utf8_path(cfg));
            if (row.before) place(row.before);
            remember_time();
            launch_options options = started_with({"APPDATA=" + appdata});
            // The file line is the first thing printed, so a refused output ends the run there. A
            // row with a file must keep it unchanged, and a row without one must find the folder
            // still empty.
            options.broken_output = true;
            const tool_run result = run(build, options);
            EXPECT_EQ(result.exit_status, 217u);
            if (row.before) {
                expect_untouched(row.before);
            } else {
                EXPECT_EQ(folder_names(), std::vector<std::string>{});
            }
        }
    }
}

TEST_F(Cfgraise, RewriteKeepsTheFileAttributes) {
    place(graphics("1024"));
    SetFileAttributesW(utf16_of(cfg).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    // Asks the file system whether it took the attribute, so that the check after the run tests
    // the tool and not the file system.
    if (!(GetFileAttributesW(utf16_of(cfg).c_str()) & FILE_ATTRIBUTE_HIDDEN)) {
        GTEST_SKIP() << "this file system keeps no hidden attribute";
    }
    const tool_run result = run(cfgraise);
    EXPECT_EQ(result.exit_status, 0u);
    EXPECT_EQ(read_bytes(cfg), graphics("2048"));
    EXPECT_TRUE(GetFileAttributesW(utf16_of(cfg).c_str()) & FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesW(utf16_of(cfg).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A second hard link stays a name of the file that gets the value. (A
// symbolic link, a mode of the file's own and a folder that takes no new
// file are made on the Unix side: unix_identity_test.sh.)
TEST_F(Cfgraise, HardLinkAtThePathKeepsItsFile) {
    const std::string other = fsx_folder + "\\other.CFG";
    place(graphics("1024"));
    ASSERT_TRUE(CreateHardLinkW(utf16_of(other).c_str(), utf16_of(cfg).c_str(), nullptr));
    // Taken before the run, to be compared byte for byte with the access data afterwards.
    const std::vector<char> security = security_of(cfg);
    const tool_run result = run(cfgraise);
    EXPECT_EQ(result.exit_status, 0u) << result.output;
    EXPECT_EQ(read_bytes(cfg), graphics("2048"));
    EXPECT_EQ(read_bytes(other), graphics("2048"));
    EXPECT_EQ(security_of(cfg), security);
    EXPECT_EQ(folder_names(), (std::vector<std::string>{"fsx.CFG", "other.CFG"}));
}

// A folder prepared by unix_identity_test.sh (--fixture=<folder>, which
// holds Microsoft\FSX\fsx.CFG below the floor): the run raises it; the
// script then checks what the Unix side sees.
std::string fixture_folder;

// A plain TEST, without a scratch folder: the file belongs to the script and stays for it to
// inspect. The expected line is not converted, so the given folder must consist of characters
// whose UTF-8 and ANSI bytes agree, such as ASCII.
TEST(GivenFolder, IsRaisedToTheFloor) {
    if (fixture_folder.empty()) GTEST_SKIP() << "no --fixture given";
    launch_options options;
    options.environment = {"SystemRoot=C:\\windows", "APPDATA=" + fixture_folder};
    const tool_run result = run_tool(tools_folder + "\\cfgraise.exe", options);
    EXPECT_EQ(result.exit_status, 0u) << result.output;
    EXPECT_EQ(result.output, "File: " + fixture_folder + "\\Microsoft\\FSX\\fsx.CFG\r\n");
}

void write_wide(const fs::path& path, const std::string& bytes) {
    // CREATE_ALWAYS empties an existing file, and the long form allows paths that the plain form
    // would refuse.
    HANDLE file = CreateFileW(long_form(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD put = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    CloseHandle(file);
}

// The scratch folder's own removal takes no path beyond MAX_PATH.
void remove_tree(const fs::path& path) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((long_form(path) + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Every listing holds these two names for the folder itself and its parent; neither is
            // an entry to delete.
            if (!std::wcscmp(found.cFileName, L".") || !std::wcscmp(found.cFileName, L"..")) continue;
            const fs::path item = path / found.cFileName;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                // The contents go first, since RemoveDirectoryW takes only an empty folder.
                remove_tree(item);
            } else {
                DeleteFileW(long_form(item).c_str());
            }
        } while (FindNextFileW(search, &found));
        // The search holds a handle on the folder, so it is closed before the folder is removed.
        FindClose(search);
    }
    RemoveDirectoryW(long_form(path).c_str());
}

// Counts files and folders without "." and "..". A folder that cannot be searched counts as 0, so
// an expected 1 means that fsx.CFG is there and nothing was left beside it.
std::size_t entries_in(const fs::path& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((long_form(folder) + L"\\*").c_str(), &found);
    std::size_t count = 0;
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
        if (std::wcscmp(found.cFileName, L".") && std::wcscmp(found.cFileName, L"..")) ++count;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

// 258 characters: room for the path, none for a temporary name beside it
// in the plain form.
TEST_F(Cfgraise, PathOf258CharactersIsWritten) {
    // This is 22 characters: 10 for \Microsoft, 4 for \FSX and 8 for \fsx.CFG.
    const std::size_t tail = std::string("\\Microsoft\\FSX\\fsx.CFG").size();
    // Fills up with one long folder name. With a scratch path of 40 characters it takes 258 - 22 -
    // 40 - 1 = 195 letters, so deep has 236 and the whole path 258. The scratch path must stay
    // below 235 characters, as the subtraction is unsigned.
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
    // Spelled as UTF-8 bytes, so the name does not depend on how the compiler reads the source
    // file.
    const std::string user = "\xC5\x81ukasz_\xC3\xA9_\xE6\x97\xA5\xE6\x9C\xAC";  // Łukasz_é_日本
    const std::string roaming = appdata + "\\Users\\" + user + "\\AppData\\Roaming";
    const fs::path folder_path = utf8_path(roaming + "\\Microsoft\\FSX");
    make_folders(folder_path);
    write_wide(folder_path / "fsx.CFG", graphics("1024"));

    const tool_run result = run(cfgraise, started_with({"APPDATA=" + roaming}));
    EXPECT_EQ(result.exit_status, 0u) << result.output;
    // Only the part before the user name goes through redirected, which lets Windows substitute a
    // similar letter for a missing one. The rest is written out: byte E9 for é, and one "?" each
    // for the first letter and the last two.
    EXPECT_EQ(result.output,
              redirected("File: " + appdata) + "\\Users\\?ukasz_\xE9_??\\AppData\\Roaming\\Microsoft\\FSX\\fsx.CFG\r\n");
    EXPECT_EQ(read_wide(folder_path / "fsx.CFG"), graphics("2048"));
    EXPECT_EQ(entries_in(folder_path), 1u);
}

// A path well beyond MAX_PATH, as a deep profile folder gives.
TEST_F(Cfgraise, PathOfAbout300CharactersIsRaised) {
    // Grows by 41 characters a step until it has at least 270. From a scratch path of 40 it passes
    // 245 and stops at 286, which makes the path of the file 308 characters long.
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
    // All the deep folders hang below the first one of 40 letters, so removing that one clears the
    // whole tree before the scratch folder is deleted.
    remove_tree(utf8_path(appdata + "\\" + std::string(40, 'p')));
}

// A relative APPDATA is taken from the current folder; where the two make
// a path beyond MAX_PATH though the given one is short, the long form is
// still chosen, on the full path.
TEST_F(Cfgraise, RelativeAppdataBeyondMaxPathOnceMadeFull) {
    // Makes the current folder exactly 200 characters long, which is still short enough to start a
    // process in. With a scratch path of 40 the name takes 159 letters.
    const std::string current = appdata + "\\" + std::string(200 - appdata.size() - 1, 'c');
    const std::string relative = std::string(40, 'r');
    const fs::path folder_path = utf8_path(current + "\\" + relative + "\\Microsoft\\FSX");
    make_folders(folder_path);
    write_wide(folder_path / "fsx.CFG", graphics("1024"));
    const std::string given = relative + "\\Microsoft\\FSX\\fsx.CFG";
    ASSERT_LT(given.size(), 100u);
    // The relative path has 40 + 22 = 62 characters and the full one 200 + 1 + 62 = 263. MAX_PATH
    // is 260 with the terminator, so 259 is the longest plain path.
    ASSERT_GT(current.size() + 1 + given.size(), 259u);

    const tool_run result = run(cfgraise, started_with({"SystemRoot=C:\\windows", "APPDATA=" + relative}, current));
    EXPECT_EQ(result.exit_status, 0u) << result.output;
    EXPECT_EQ(result.output, redirected("File: " + given + "\r\n"));
    EXPECT_EQ(read_wide(folder_path / "fsx.CFG"), graphics("2048"));
    EXPECT_EQ(entries_in(folder_path), 1u);
}

// Files named as arguments, as Explorer names the files dropped on the
// program (the Steam edition's fsx.cfg, say): each is raised in order after
// a file line that shows it as given; the file under APPDATA is left alone,
// and after the first failure no later file is touched.
TEST_F(Cfgraise, FilesGivenAsArgumentsAreRaisedInOrder) {
    for (const arguments_row& row : arguments_rows) {
        SCOPED_TRACE(row.what);
        place(graphics("1024"));
        remember_time();
        std::string arguments, lines;
        bool failed = false;
        // The list of a row ends at the entry whose folder is null. All rows share one scratch
        // folder, so a folder named for a missing file must not have been filled by an earlier
        // row.
        for (const named_file* file = row.files; file->folder; ++file) {
            const std::string path = folder.path_of(file->folder) + "\\fsx.cfg";
            if (file->before) {
                fs::create_directories(utf8_path(folder.path_of(file->folder)));
                write_bytes(path, graphics(file->before));
            }
            // Each path is quoted, so a space in the scratch folder's name does not split it into
            // two arguments.
            arguments += (arguments.empty() ? "\"" : " \"") + path + "\"";
            // The line is added before failed is updated: the file that fails still gets its line,
            // and the ones after it get none. With the second of three files missing, two lines
            // are expected.
            if (!failed) lines += "File: " + path + "\r\n";
            failed = failed || !file->before;
        }
        // Guards the table itself: a row's fails flag must agree with whether one of its files is
        // missing.
        EXPECT_EQ(failed, row.fails);
        const tool_run result = run(cfgraise, started_with({"SystemRoot=C:\\windows", "APPDATA=" + appdata}, {},
                                                           arguments));
        EXPECT_EQ(result.exit_status, failed ? 217u : 0u) << result.output;
        // After a failure the report follows the file lines, so only the beginning is compared; a
        // run without failure must print nothing more.
        EXPECT_EQ(result.output.substr(0, redirected(lines).size()), redirected(lines));
        if (!failed) {
            EXPECT_EQ(result.output, redirected(lines));
        }
        for (const named_file* file = row.files; file->folder; ++file) {
            if (file->before) {
                // A null after text means that the file keeps its value, as it does when it
                // already meets the floor or comes after the failure.
                EXPECT_EQ(read_bytes(folder.path_of(file->folder) + "\\fsx.cfg"),
                          graphics(file->after ? file->after : file->before))
                    << file->folder;
            }
        }
        // This file is below the floor, so its staying at 1024 shows that arguments take the place
        // of APPDATA.
        expect_untouched(graphics("1024"));
    }
}

// A program that reads fsx.CFG itself for a moment as the tool starts (a
// backup or sync program, with every kind of sharing): the tool waits it
// out and raises the value.
DWORD WINAPI close_after_a_moment(void* held) {
    // Long enough for the tool to start and meet the open handle. The thread owns the handle from
    // its start and is the one to close it.
    Sleep(1500);
    CloseHandle(static_cast<HANDLE>(held));
    return 0;
}

TEST_F(Cfgraise, ReadOfTheFileByAnotherProgramIsWaitedOut) {
    place(graphics("1024"));
    const HANDLE reader = CreateFileW(utf16_of(cfg).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    const HANDLE closer = CreateThread(nullptr, 0, close_after_a_moment, reader, 0, nullptr);
    ASSERT_NE(closer, nullptr);
    const tool_run result = run(cfgraise);
    // Once the thread has ended, the handle is certainly closed, so the checks and the removal of
    // the scratch folder do not meet it.
    WaitForSingleObject(closer, INFINITE);
    CloseHandle(closer);
    EXPECT_EQ(result.exit_status, 0u) << result.output;
    EXPECT_EQ(result.output, file_line());
    EXPECT_EQ(read_bytes(cfg), graphics("2048"));
    EXPECT_EQ(folder_names(), std::vector<std::string>{"fsx.CFG"});
}

// A program that opens each new file in the folder for half a second, as
// scanners, backup and sync programs do: the tool waits it out, the value
// is raised, and nothing of the tool's is left once the holder lets go.
TEST_F(Cfgraise, ProgramThatHoldsEachNewFileForAMoment) {
    for (const char* sharing : {"full", "none"}) {
        SCOPED_TRACE(std::string("sharing: ") + sharing);
        place(graphics("1024"));
        helper_program holder(own_folder() + "\\file_holder.exe", "\"" + fsx_folder + "\" 500 " + sharing);
        // The tool starts only after the helper has reported itself ready; otherwise its new files
        // could come and go unwatched.
        ASSERT_EQ(holder.read_line(), "ready");
        const tool_run result = run(cfgraise);
        // Taken before the folder is checked, and shown with a failure so that one can see which
        // files were held.
        const std::string held = holder.rest();
        EXPECT_EQ(result.exit_status, 0u) << result.output << held;
        EXPECT_EQ(result.output, file_line());
        EXPECT_EQ(read_bytes(cfg), graphics("2048"));
        EXPECT_EQ(folder_names(), std::vector<std::string>{"fsx.CFG"}) << held;
        std::cout << "the holder " << (held.empty() ? "held nothing\n" : held);
    }
}

// What only Windows shows: ReplaceFile keeps the file's creation time and
// its access list (Wine's is two renames and keeps neither).
TEST_F(Cfgraise, ReplacementKeepsCreationTimeAndAccessList) {
    if (running_under_wine()) GTEST_SKIP() << "(Wine) its ReplaceFile keeps neither creation time nor access list";
    place(graphics("1024"));
    HANDLE file = CreateFileW(utf16_of(cfg).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SYSTEMTIME when{2001, 1, 1, 1, 12, 0, 0, 0};
    FILETIME created{};
    SystemTimeToFileTime(&when, &created);
    // Only the creation time is set. A file created during the run would carry the present time,
    // so equality below shows that the old one was carried over.
    ASSERT_TRUE(SetFileTime(file, &created, nullptr, nullptr));
    CloseHandle(file);
    const std::vector<char> security = security_of(cfg);

    const tool_run result = run(cfgraise);
    EXPECT_EQ(result.exit_status, 0u) << result.output;
    EXPECT_EQ(read_bytes(cfg), graphics("2048"));
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(utf16_of(cfg).c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(CompareFileTime(&data.ftCreationTime, &created), 0);
    EXPECT_EQ(security_of(cfg), security);
    EXPECT_EQ(folder_names(), std::vector<std::string>{"fsx.CFG"});
}

TEST_F(Cfgraise, FormerTemporaryNamesTakenAreLeftAlone) {
    place(graphics("1024"));
    std::vector<std::string> expected{"fsx.CFG", "fsx.CFG.tmp"};
    write_bytes(cfg + ".tmp", "someone's");
    // Stops at 9 so that the list is built in sorted order, as folder_names returns it: the bare
    // .tmp comes first, while a .tmp10 would sort between .tmp1 and .tmp2.
    for (int n = 1; n < 10; ++n) {
        write_bytes(cfg + ".tmp" + std::to_string(n), "someone's");
        expected.push_back("fsx.CFG.tmp" + std::to_string(n));
    }
    const tool_run result = run(cfgraise);
    EXPECT_EQ(result.exit_status, 0u) << result.output;
    EXPECT_EQ(read_bytes(cfg), graphics("2048"));
    EXPECT_EQ(folder_names(), expected);
    EXPECT_EQ(read_bytes(cfg + ".tmp9"), "someone's");
}

// UTF-16 text in either byte order is never written, whatever its value.
TEST_F(Cfgraise, Utf16FileIsLeftByteForByte) {
    for (const utf16_row& row : utf16_rows) {
        for (const tool_build& build : builds) {
            SCOPED_TRACE(std::string(build.file) + ": " + row.what);
            const std::string bytes(row.bytes);
            place(bytes);
            remember_time();
            // The run is made inside the call, after remember_time, so expect_untouched can
            // compare with the state before it.
            expect_failure(run(build), utf16_report_kind, utf16_report_before_path + cfg + utf16_report_after_path);
            expect_untouched(bytes);
        }
    }
}

// A file larger than the 32-bit program can hold (sparse, so that it
// costs no disk) ends in the out-of-memory report and stays as it was.
TEST_F(Cfgraise, FileTooLargeForMemoryIsReportedAndLeftAlone) {
    place("");
    HANDLE file = CreateFileW(utf16_of(cfg).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // NTFS gives a file its clusters as it grows unless it is sparse.
    DWORD returned = 0;
    // The result is not checked, since a file that is not sparse still reaches the same size and
    // only takes disk space.
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end{};
    // 3 GiB, or 3221225472 bytes. The 64-bit type is needed because the shift would overflow an
    // int.
    end.QuadPart = std::int64_t{3} << 30;
    ASSERT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);
    // Changing the size updates the write time, so it is moved back again before it is remembered.
    set_written_long_ago(cfg);
    remember_time();
    const tool_run result = run(cfgraise);
    expect_failure(result, "OutOfMemory", "Out of memory");
    // expect_untouched would read all 3 GiB into the test's own memory, so size, time and folder
    // are checked one by one.
    EXPECT_EQ(fs::file_size(utf8_path(cfg)), std::uintmax_t{3} << 30);
    EXPECT_EQ(written_at(cfg), written_at_start);
    EXPECT_EQ(folder_names(), std::vector<std::string>{"fsx.CFG"});
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The folders as UTF-8, whatever the ANSI code page can hold of them.
    int count = 0;
    // Reads the command line anew in its wide form, so options meant for Google Test show up here
    // again; they match neither prefix and are passed over.
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int at = 1; at < count; ++at) {
        const std::string argument = utf8_of(arguments[at]);
        // rfind with position 0 tests for a prefix, and 8 is the length of "--tools=".
        if (argument.rfind("--tools=", 0) == 0) tools_folder = argument.substr(8);
        if (argument.rfind("--fixture=", 0) == 0) fixture_folder = argument.substr(10);
    }
    if (tools_folder.empty()) {
        std::fprintf(stderr, "usage: cfgraise_wine_tests --tools=<folder of cfgraise.exe>\n");
        return 2;
    }
    const int status = RUN_ALL_TESTS();
    // A run whose every test skipped says so by its status, 77, for the
    // test kit's runner, with the reason as its last line.
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    // A failure, at least one passed test, or no skipped test returns the ordinary status. One
    // skipped test with the others filtered out gives 77; one passed and five skipped give 0.
    if (status != 0 || run.successful_test_count() > 0 || run.skipped_test_count() == 0) return status;
    std::string reason;
    for (int suite = 0; suite < run.total_test_suite_count(); ++suite) {
        for (int test = 0; test < run.GetTestSuite(suite)->total_test_count(); ++test) {
            const testing::TestResult& result = *run.GetTestSuite(suite)->GetTestInfo(test)->result();
            for (int part = 0; part < result.total_part_count(); ++part) {
                // Each skip overwrites the one before, so the last reason is printed. Tests that
                // were filtered out have no result parts and add nothing.
                if (result.GetTestPartResult(part).skipped()) reason = result.GetTestPartResult(part).message();
            }
        }
    }
    std::printf("SKIP %s\n", reason.c_str());
    return 77;
}

// What the Wine tests of the real cfgraise.exe and cfgraise4k.exe share: the
// two programs, a fixture that starts them with APPDATA pointing into a
// folder of the test's own, and the checks of what they leave behind.
#pragma once

#include "scratch_folder.h"
#include "tool_launcher.h"
#include "wide_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace fs = std::filesystem;

// The folder of the executables (--tools=), and a folder prepared on the
// Unix side (--fixture=, empty when none).
extern std::string tools_folder;
extern std::string fixture_folder;

struct tool_build {
    const char* file;
    int floor;
};

inline constexpr tool_build cfgraise{"cfgraise.exe", 2048};
inline constexpr tool_build cfgraise4k{"cfgraise4k.exe", 4096};
inline constexpr tool_build builds[] = {cfgraise, cfgraise4k};

launch_options started_with(std::vector<std::string> environment, std::string folder = {},
                            std::string arguments = {});
std::string graphics(const std::string& value);
// The file's last write time, or nothing when it is not there.
std::optional<ULONGLONG> written_at(const std::string& path);
void set_written_long_ago(const std::string& path);
// What a redirected run writes for a text: its bytes in the ANSI code page
// (every letter of the test's own folders is one the code page holds).
std::string redirected(const std::string& text);
// The output's lines, each ended by CR LF (checked).
std::vector<std::string> crlf_lines(const std::string& output);
// The file's owner, group and access list, as one self-relative descriptor.
std::vector<char> security_of(const std::string& path);

class Cfgraise : public testing::Test {
protected:
    scratch_folder folder;
    std::string appdata = utf8_text(folder.root());
    std::string fsx_folder = appdata + "\\Microsoft\\FSX";
    std::string cfg = fsx_folder + "\\fsx.CFG";

    static std::string program(const tool_build& build) { return tools_folder + "\\" + build.file; }

    void place(const std::string& bytes) {
        fs::create_directories(utf8_path(fsx_folder));
        write_bytes(cfg, bytes);
        set_written_long_ago(cfg);
    }

    tool_run run(const tool_build& build, launch_options options = {}) {
        if (options.environment.empty()) {
            options.environment = {"SystemRoot=C:\\windows", "APPDATA=" + appdata};
        }
        return run_tool(program(build), options);
    }

    std::string file_line() const { return redirected("File: " + appdata + "\\Microsoft\\FSX\\fsx.CFG\r\n"); }

    // The run failed with this message after printing the file line.
    void expect_failure(const tool_run& result, const std::string& kind, const std::string& message) {
        EXPECT_EQ(result.exit_status, 217u);
        const std::vector<std::string> lines = crlf_lines(result.output);
        ASSERT_GE(lines.size(), 4u) << result.output;
        EXPECT_EQ(lines[0] + "\r\n", file_line());
        EXPECT_EQ(lines[2], redirected(kind + " : " + message));
    }

    void expect_untouched(const std::string& bytes) {
        EXPECT_EQ(read_bytes(cfg), bytes);
        EXPECT_EQ(written_at(cfg), written_at_start);
        EXPECT_EQ(folder_names(), std::vector<std::string>{"fsx.CFG"});
    }

    std::vector<std::string> folder_names() const {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(utf8_path(fsx_folder))) {
            names.push_back(utf8_text(item.path().filename()));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::optional<ULONGLONG> written_at_start;
    void remember_time() { written_at_start = written_at(cfg); }

    // A row's start: the folder, and the file as the row has it (none: no file).
    void start_from(const char* before) {
        fs::create_directories(utf8_path(fsx_folder));
        fs::remove(utf8_path(cfg));
        if (before) place(before);
        remember_time();
    }
};

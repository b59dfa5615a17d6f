// The console program's logic natively, through a stand-in of the process
// services: it raises the entry only when it is lower than the floor, prints
// the file line first, and ends every failure with the report of its kind.

#include "floor_rule_rows.h"
#include "process_stand_in.h"
#include "refused_allocation.h"
#include "refused_output_rows.h"
#include "tool_run.h"
#include "utf16_rows.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <regex>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::string_literals;

namespace {

class TextureFloor : public tool_run {
protected:
    // The run failed with the report of this kind and message after the file line.
    void expect_report(int status, const std::string& kind, const std::string& message) {
        EXPECT_EQ(status, exit_failed);
        // Cuts the output at CR LF. The report closes with an empty line, which becomes the last
        // item, and anything after the final break is dropped.
        std::vector<std::string> lines;
        const std::string text = output();
        for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
            lines.push_back(text.substr(at, end - at));
        // Five is the shortest report: the file line, the exception line, the kind and message,
        // one address and the closing empty line. ASSERT stops here, so the indexing below stays
        // in range.
        ASSERT_GE(lines.size(), 5u) << text;
        EXPECT_EQ(lines[0] + "\r\n", file_line());
        EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(An unhandled exception occurred at \$[0-9A-F]{8} :)")))
            << lines[1];
        EXPECT_EQ(lines[2], kind + " : " + message);
        // Stops one short of the end, since the last item is the empty line and not an address.
        for (std::size_t at = 3; at + 1 < lines.size(); ++at)
            EXPECT_TRUE(std::regex_match(lines[at], std::regex(R"(  \$[0-9A-F]{8})"))) << lines[at];
        EXPECT_EQ(lines.back(), "");
    }
};

TEST_F(TextureFloor, RaisesOnlyAValueBelowTheFloorAfterPrintingTheFileLine) {
    for (const floor_rule_row& row : floor_rule_rows) {
        for (const std::int32_t floor : {2048, 4096}) {
            SCOPED_TRACE(std::string(row.what) + ", floor " + std::to_string(floor));
            // Clears what the previous pass left, so a row without a file really starts without
            // one.
            std::filesystem::remove(utf8_path(cfg));
            if (row.before) write_bytes(cfg, row.before);
            EXPECT_EQ(run(floor), exit_completed);
            EXPECT_EQ(output(), file_line());
            // The same row can end differently for the two floors: a value of 3000 stays under
            // 2048 but is raised under 4096. A null text means that the file keeps its bytes.
            const char* after = floor == 2048 ? row.after_2048 : row.after_4096;
            EXPECT_EQ(read_bytes(cfg), after ? after : row.before);
            // On this platform a backslash is an ordinary character in a name, so the whole
            // Windows-style path is one file directly in the scratch folder.
            EXPECT_EQ(folder.names(), std::vector<std::string>{"data\\Microsoft\\FSX\\fsx.CFG"});
            EXPECT_EQ(MIN, floor);
        }
    }
}

TEST_F(TextureFloor, EnvironmentNameIsMatchedIgnoringCaseInItsOrder) {
    // The block is a run of name=value texts, each ended by a NUL, so the literals need the s
    // suffix. Two entries match when case is ignored; the first must win, as the second leads
    // elsewhere.
    the_process().environment = "PATH=/bin\0appData="s + appdata + "\0APPDATA=/elsewhere\0"s;
    write_bytes(cfg, graphics("1024"));
    EXPECT_EQ(run(2048), exit_completed);
    EXPECT_EQ(output(), file_line());
    EXPECT_EQ(read_bytes(cfg), graphics("2048"));
}

TEST_F(TextureFloor, MissingFolderGivesTheCreateReport) {
    // The trailing slash matters: it makes "none" a folder the file would have to lie in, and that
    // folder does not exist. Without it the backslashes would merely be part of a longer file
    // name, which could be created.
    the_process().environment = "APPDATA=" + folder.path_of("none") + "/";
    cfg = folder.path_of("none") + "/\\Microsoft\\FSX\\fsx.CFG";
    expect_report(run(2048), "FileCreateFailure", "Unable to create file \"" + cfg + "\"");
    EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

// A socket at the path is there but cannot be opened for reading.
TEST_F(TextureFloor, FileThatCannotBeOpenedGivesTheOpenReport) {
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating NUL, which the zeroed structure provides.
    ASSERT_LT(cfg.size(), sizeof address.sun_path);
    cfg.copy(address.sun_path, cfg.size());
    // bind is what creates the socket's entry at the path, so it has to come before the run.
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    expect_report(run(2048), "FileOpenFailure", "Unable to open file \"" + cfg + "\"");
    close(listener);
}

TEST_F(TextureFloor, Utf16TextGivesItsReportAndStays) {
    for (const utf16_row& row : utf16_rows) {
        SCOPED_TRACE(row.what);
        write_bytes(cfg, row.bytes);
        // expect_report also wants the file line first, so the refusal must come after that line
        // is printed and before anything is written.
        expect_report(run(2048), utf16_report_kind, utf16_report_before_path + cfg + utf16_report_after_path);
        EXPECT_EQ(read_bytes(cfg), row.bytes);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"data\\Microsoft\\FSX\\fsx.CFG"});
    }
}

// Files may grow only so far: the new text cannot be written whole.
TEST_F(TextureFloor, RefusedBytesGiveTheStreamWriteReport) {
    std::string before = graphics("1024");
    // The added lines come to 2090 bytes (10 of 20 and 90 of 21), well beyond the limit of 512 set
    // below.
    for (int at = 0; at < 100; ++at) before += "ENTRY_" + std::to_string(at) + "=some value\r\n";
    write_bytes(cfg, before);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error instead, and that error is what the program has to
    // report.
    const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowers the soft limit and leaves the hard one, so the old value can be set again without
    // privileges.
    small.rlim_cur = 512;
    setrlimit(RLIMIT_FSIZE, &small);
    const int status = run(2048);
    // The limit holds for the whole process, so it is lifted before the checks run.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, ignored);
    expect_report(status, "StreamWriteFailure", "Stream write error");
    // The old bytes must survive a failed write, and the next check allows no partly written file
    // beside them.
    EXPECT_EQ(read_bytes(cfg), before);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"data\\Microsoft\\FSX\\fsx.CFG"});
}

TEST_F(TextureFloor, RefusedOutputStopsTheRunBeforeTheFile) {
    for (const refused_output_row& row : refused_output_rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::remove(utf8_path(cfg));
        if (row.before) write_bytes(cfg, row.before);
        // Output is refused for the file line and for a report alike, so the exit status is the
        // one sign of failure, and the text gathered stays empty.
        the_process().refuse_output = true;
        EXPECT_EQ(run(2048), exit_failed);
        EXPECT_EQ(output(), "");
        if (row.before) {
            EXPECT_EQ(read_bytes(cfg), row.before);
        } else {
            EXPECT_EQ(folder.names(), std::vector<std::string>{});
        }
    }
}

// Even the environment block cannot be copied: the report needs no memory.
TEST_F(TextureFloor, NoMemoryGivesTheOutOfMemoryReport) {
    write_bytes(cfg, graphics("1024"));
    // The flag is set around the run alone, because gtest and the string handling in the checks
    // need memory themselves.
    refuse_allocation = true;
    const int status = run(2048);
    refuse_allocation = false;
    EXPECT_EQ(status, exit_failed);
    const std::string text = output();
    // No file line comes first: the path depends on the environment, and copying that already
    // fails. One or more addresses must follow the message, then an empty line.
    EXPECT_TRUE(std::regex_match(text, std::regex("An unhandled exception occurred at \\$[0-9A-F]{8} :\r\n"
                                                  "OutOfMemory : Out of memory\r\n(  \\$[0-9A-F]{8}\r\n)+\r\n")))
        << text;
    EXPECT_EQ(read_bytes(cfg), graphics("1024"));
}

}  // namespace

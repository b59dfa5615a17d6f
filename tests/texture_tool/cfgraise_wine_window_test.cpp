// The real programs in a console of their own, as a double-click starts
// them: the closing line of what happened, the notice, and the wait that a
// key ends; with input that is no console, no wait at all. The times
// allowed are only there so that a hung program fails the test: each step
// goes on as soon as the screen shows what it waits for.

#include "cfgraise_wine_support.h"
#include "own_console.h"

namespace {

constexpr unsigned long allowed = 30000;  // half the window's own minute
const std::string notice = "This window closes in a minute, or at any key.";
const std::string texture_line = "TEXTURE_MAX_LOAD was 1024 and is now 2048.";

class CfgraiseWindow : public Cfgraise {
protected:
    std::vector<std::string> environment() const { return {"SystemRoot=C:\\windows", "APPDATA=" + appdata}; }

    // The lines appear on the screen in this order.
    static void expect_in_order(const std::string& screen, const std::vector<std::string>& lines) {
        std::size_t from = 0;
        for (const std::string& line : lines) {
            const std::size_t at = screen.find(line, from);
            ASSERT_NE(at, std::string::npos) << line << "\nin:\n" << screen;
            from = at + line.size();
        }
    }
};

TEST_F(CfgraiseWindow, ShowsWhatHappenedAndClosesAtAKey) {
    struct row {
        const char* what;
        const char* before;
        const tool_build* build;
        unsigned long status;
        std::vector<std::string> lines;
        const char* after;  // nullptr: as before
    };
    const row rows[] = {
        {"raised", "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=1024\r\n", &cfgraise, 0,
         {"TEXTURE_MAX_LOAD was 1024 and is now 2048."}, "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n"},
        {"already", "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=4096\r\n", &cfgraise4k, 0,
         {"TEXTURE_MAX_LOAD is 4096 already; nothing was changed."}, nullptr},
        {"UTF-16 text", "\xFF\xFE[\0G\0", &cfgraise, 217,
         {"An unhandled exception occurred at $", "fsx.CFG was left as it was.",
          "What to do: open fsx.CFG in Notepad, choose File, Save As"},
         nullptr},
        {"read-only", "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=1024\r\n", &cfgraise, 217,
         {"An unhandled exception occurred at $", "fsx.CFG was left as it was.",
          "What to do: fsx.CFG is read-only."},
         nullptr},
        {"held by another program", "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=1024\r\n", &cfgraise, 217,
         {"An unhandled exception occurred at $", "fsx.CFG was left as it was.",
          "What to do: another program has fsx.CFG open."},
         nullptr},
        {"the FSX folder missing", nullptr, &cfgraise, 217,
         {"An unhandled exception occurred at $", "There was no fsx.CFG, and none was made.",
          "What to do: its folder is missing. Start FSX once"},
         nullptr},
        {"leftovers nobody can choose among", nullptr, &cfgraise, 217,
         {"earlier runs left", "There was no fsx.CFG, and none was made.",
          "What to do: fsx.CFG is missing. Open the files named above"},
         nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        start_from(r.before);
        const std::string what = r.what;
        if (what == "read-only") SetFileAttributesW(utf16_of(cfg).c_str(), FILE_ATTRIBUTE_READONLY);
        if (what == "the FSX folder missing") fs::remove_all(utf8_path(fsx_folder));
        if (what.starts_with("leftovers")) {
            write_bytes(cfg + ".fffff1.0.tmp", graphics("2048"));
            write_bytes(cfg + ".fffff3.1.tmp", graphics("512"));
        }
        const std::string before = r.before ? read_bytes(cfg) : std::string();
        const HANDLE held = what.starts_with("held") ? CreateFileW(utf16_of(cfg).c_str(), GENERIC_READ, 0, nullptr,
                                                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                                                     : INVALID_HANDLE_VALUE;
        own_console window(program(*r.build), {}, environment());
        if (!window.system_has_pseudo_consoles()) GTEST_SKIP() << "no pseudo console on this system";
        ASSERT_TRUE(window.started()) << "the program did not start in a pseudo console";
        ASSERT_TRUE(window.shows(notice, allowed)) << window.screen();
        EXPECT_FALSE(window.ended(0));  // it waits for the key
        window.press_key('x');
        ASSERT_TRUE(window.ended(allowed));
        EXPECT_EQ(window.exit_status(), r.status);
        std::vector<std::string> lines{"File: " + cfg};
        lines.insert(lines.end(), r.lines.begin(), r.lines.end());
        lines.push_back(notice);
        expect_in_order(window.screen(), lines);
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        if (what == "read-only") SetFileAttributesW(utf16_of(cfg).c_str(), FILE_ATTRIBUTE_NORMAL);
        if (r.before) {
            EXPECT_EQ(read_bytes(cfg), r.after ? std::string(r.after) : before);
        } else {
            EXPECT_FALSE(fs::exists(utf8_path(cfg)));
        }
        if (what == "the FSX folder missing") fs::create_directories(utf8_path(fsx_folder));
    }
}

TEST_F(CfgraiseWindow, InputThatIsNoConsoleEndsTheRunAtOnce) {
    start_from("[GRAPHICS]\r\nTEXTURE_MAX_LOAD=1024\r\n");
    own_console window(program(cfgraise), {}, environment(), true);
    if (!window.system_has_pseudo_consoles()) GTEST_SKIP() << "no pseudo console on this system";
    ASSERT_TRUE(window.started()) << "the program did not start in a pseudo console";
    ASSERT_TRUE(window.ended(allowed)) << window.screen();
    EXPECT_EQ(window.exit_status(), 0u);
    ASSERT_TRUE(window.shows(texture_line, allowed)) << window.screen();
    EXPECT_EQ(window.screen().find(notice), std::string::npos) << window.screen();
    EXPECT_EQ(read_bytes(cfg), graphics("2048"));
}

// A command prompt in the window shares it: the run prints what it prints
// anywhere and ends without waiting.
TEST_F(CfgraiseWindow, FromACommandPromptNothingIsAdded) {
    start_from("[GRAPHICS]\r\nTEXTURE_MAX_LOAD=1024\r\n");
    own_console window("C:\\windows\\system32\\cmd.exe", "/c \"" + program(cfgraise) + "\" & echo ended",
                       environment());
    if (!window.system_has_pseudo_consoles()) GTEST_SKIP() << "no pseudo console on this system";
    ASSERT_TRUE(window.started()) << "the program did not start in a pseudo console";
    ASSERT_TRUE(window.ended(allowed)) << window.screen();
    ASSERT_TRUE(window.shows("ended", allowed)) << window.screen();
    EXPECT_EQ(window.exit_status(), 0u);
    const std::string screen = window.screen();
    EXPECT_NE(screen.find("File: " + cfg), std::string::npos) << screen;
    EXPECT_EQ(screen.find(texture_line), std::string::npos) << screen;
    EXPECT_EQ(screen.find(notice), std::string::npos) << screen;
    EXPECT_EQ(read_bytes(cfg), graphics("2048"));
}

}  // namespace

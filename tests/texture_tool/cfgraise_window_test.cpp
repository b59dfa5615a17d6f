// The window a double-click gives the program, through the stand-ins of the
// process and console services: only a console of the program's own that
// standard output writes to gets the closing lines and the wait; anywhere
// else the output is the specified one, byte for byte.

#include "closing_window.h"
#include "console_window_stand_in.h"
#include "process_stand_in.h"
#include "refused_allocation.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace std::string_literals;

namespace {

// A console whose process list holds this number alone counts as the program's own; a second
// number in the list, such as 7, makes it shared.
constexpr std::uint32_t tool = 400;  // the program's process number

// Carries its own line break, so the tests append it straight after the last closing line. It is
// expected once per run, even when the run handles two files.
const std::string notice = "This window closes in a minute, or at any key.\r\n";

// The line of what to do, as the window shows it for fsx.CFG.
std::string advice(failure_advice advice) {
    static std::string written;
    written.clear();
    write_advice_line(advice, "fsx.CFG", [](std::string_view text) {
        written += text;
        return true;
    });
    return written;
}

// Starts each test from a console that belongs to the program alone. The tests then change just
// the part of the console they are about, and call run and output to compare the text with what
// was written to cfg.
class CfgraiseWindow : public tool_run {
protected:
    void SetUp() override {
        tool_run::SetUp();
        the_console() = {};
        the_console().processes = {tool};
    }
};

// The closing line for each state of the entry, as the read-me gives them.
TEST_F(CfgraiseWindow, SaysWhatHappenedToTheEntry) {
    struct row {
        const char* what;
        const char* before;  // nullptr: no file
        std::int32_t floor;
        const char* line;
    };
    // Rows that are easy to misread: $1000 is hexadecimal for 4096, which equals the floor, so
    // nothing changes. "4096 ; note" would be above 2048, but the text after the digits makes the
    // value no number, so it is replaced. With two sections of the same name the first one
    // decides, so the 8192 in the second is not seen.
    const row rows[] = {
        {"raised", "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=1024\r\n", 2048, "TEXTURE_MAX_LOAD was 1024 and is now 2048."},
        {"negative", "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=-1\r\n", 4096, "TEXTURE_MAX_LOAD was -1 and is now 4096."},
        {"equal", "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n", 2048, "TEXTURE_MAX_LOAD is 2048 already; nothing was changed."},
        {"higher", "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=8192\r\n", 4096, "TEXTURE_MAX_LOAD is 8192 already; nothing was changed."},
        {"hexadecimal", "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=$1000\r\n", 4096, "TEXTURE_MAX_LOAD is 4096 already; nothing was changed."},
        {"no file", nullptr, 2048, "fsx.CFG was missing and now sets TEXTURE_MAX_LOAD to 2048."},
        {"empty file", "", 2048, "TEXTURE_MAX_LOAD was missing and is now 2048."},
        {"no section", "[Main]\r\nA=1\r\n", 2048, "TEXTURE_MAX_LOAD was missing and is now 2048."},
        {"entry only in a later section of the name",
         "[GRAPHICS]\r\nA=1\r\n[GRAPHICS]\r\nTEXTURE_MAX_LOAD=8192\r\n", 2048,
         "TEXTURE_MAX_LOAD was missing and is now 2048."},
        {"empty value", "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=\r\n", 2048, "TEXTURE_MAX_LOAD was empty and is now 2048."},
        {"a note after the value", "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=4096 ; note\r\n", 2048,
         "TEXTURE_MAX_LOAD was no number and is now 2048."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The file left by the row before must go, or the row with no text would find it. Removing
        // a file that does not exist is no error here.
        std::filesystem::remove(utf8_path(cfg));
        if (r.before) write_bytes(cfg, r.before);
        EXPECT_EQ(run(r.floor), exit_completed);
        // The whole output is compared, so a line too many fails the test as well as a missing
        // one.
        EXPECT_EQ(output(), file_line() + r.line + "\r\n" + notice);
    }
}

// The closing line after a failure report, which it follows.
TEST_F(CfgraiseWindow, SaysAFailedRunLeftTheFileAsItWas) {
    const std::string utf16 = "\xFF\xFE[\0G\0"s;
    write_bytes(cfg, utf16);
    EXPECT_EQ(run(2048), exit_failed);
    const std::string text = output();
    EXPECT_TRUE(text.starts_with(file_line() + "An unhandled exception occurred at $")) << text;
    EXPECT_TRUE(text.ends_with("\r\n\r\nfsx.CFG was left as it was.\r\n" + advice(failure_advice::utf16_text) + notice))
        << text;
    EXPECT_EQ(read_bytes(cfg), utf16);

    // Out of memory from the start: the lines need none.
    write_bytes(cfg, graphics("1024"));
    refuse_allocation = true;
    const int status = run(2048);
    refuse_allocation = false;
    EXPECT_EQ(status, exit_failed);
    EXPECT_TRUE(output().ends_with("\r\n\r\nfsx.CFG was left as it was.\r\n" + advice(failure_advice::other) + notice))
        << output();
    EXPECT_EQ(read_bytes(cfg), graphics("1024"));
}

// Each failure the program tells apart, made as a pilot meets it: the
// closing line says what was there before and is there now, the next what
// to do about it.
TEST_F(CfgraiseWindow, EachFailureSaysWhatWasThereAndWhatToDo) {
    struct row {
        const char* what;
        std::string before;  // empty: no file
        std::string appdata;  // empty: the fixture's own
        const char* left;
        failure_advice advice;
    };
    const std::string raised_beside = "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n";
    const row rows[] = {
        {"a read-only file", graphics("1024"), "", "fsx.CFG was left as it was.", failure_advice::read_only},
        {"the FSX folder missing", "", folder.path_of("none") + "/", "There was no fsx.CFG, and none was made.",
         failure_advice::no_folder},
        {"UTF-16 text", "\xFF\xFE[\0G\0"s, "", "fsx.CFG was left as it was.", failure_advice::utf16_text},
        {"leftovers nobody can choose among", "", "", "There was no fsx.CFG, and none was made.",
         failure_advice::leftovers},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        for (const std::string& name : folder.names()) std::filesystem::remove(utf8_path(folder.path_of(name)));
        if (!r.appdata.empty()) {
            the_process().environment = "APPDATA=" + r.appdata + '\0';
            cfg = r.appdata + "\\Microsoft\\FSX\\fsx.CFG";
        }
        if (!r.before.empty()) write_bytes(cfg, r.before);
        if (r.advice == failure_advice::read_only) std::filesystem::permissions(utf8_path(cfg), std::filesystem::perms::owner_read);
        if (r.advice == failure_advice::leftovers) {
            write_bytes(cfg + ".fffff1.0.tmp", raised_beside);
            write_bytes(cfg + ".fffff3.1.tmp", graphics("512"));
        }
        EXPECT_EQ(run(2048), exit_failed);
        EXPECT_TRUE(output().ends_with("\r\n\r\n"s + r.left + "\r\n" + advice(r.advice) + notice)) << output();
        if (!r.before.empty()) {
            std::filesystem::permissions(utf8_path(cfg), std::filesystem::perms::owner_all);
            EXPECT_EQ(read_bytes(cfg), r.before);
        }
        SetUp();
        cfg = appdata + "\\Microsoft\\FSX\\fsx.CFG";
    }
}

// What the window advises follows the failure's kind and cause, never its
// message.
TEST(CfgraiseFailureAdvice, FollowsTheKindAndTheCause) {
    struct row {
        failure_kind kind;
        failure_cause cause;
        failure_advice advice;
    };
    const row rows[] = {
        {failure_kind::file_create, failure_cause::read_only, failure_advice::read_only},
        {failure_kind::file_create, failure_cause::no_folder, failure_advice::no_folder},
        {failure_kind::utf16_text, failure_cause::other, failure_advice::utf16_text},
        {failure_kind::file_open, failure_cause::held, failure_advice::held},
        {failure_kind::file_create, failure_cause::held, failure_advice::held},
        {failure_kind::stream_write, failure_cause::disk_full, failure_advice::disk_full},
        {failure_kind::file_open, failure_cause::access_denied, failure_advice::access_denied},
        {failure_kind::file_create, failure_cause::leftovers, failure_advice::leftovers},
        {failure_kind::stream_write, failure_cause::other, failure_advice::other},
        {failure_kind::out_of_memory, failure_cause::other, failure_advice::other},
    };
    for (const row& r : rows) EXPECT_EQ(advice_for(r.kind, r.cause), r.advice);
}

TEST(CfgraiseFailureEffect, OnlyTheFileLayersOwnRefusalsVouchForTheFile) {
    struct row {
        failure_kind kind;
        const char* message;
        failure_detail detail;
        bool writing;
        failure_effect effect;
    };
    const row rows[] = {
        {failure_kind::file_open, "Unable to open file \"x\"", failure_detail::none, false, failure_effect::untouched},
        {failure_kind::file_create, "Unable to create file \"x\"", failure_detail::none, true,
         failure_effect::untouched},
        {failure_kind::file_create, "Unable to create file \"x\"", failure_detail::changed_meanwhile, true,
         failure_effect::untouched},
        {failure_kind::stream_write, "Stream write error", failure_detail::none, true, failure_effect::untouched},
        {failure_kind::stream_write, "Stream write error", failure_detail::written_in_part, true,
         failure_effect::unknown},
        {failure_kind::out_of_memory, "Out of memory", failure_detail::none, false, failure_effect::untouched},
        {failure_kind::out_of_memory, "Out of memory", failure_detail::none, true, failure_effect::unknown},
        {failure_kind::runtime, "vector", failure_detail::none, true, failure_effect::unknown},
        {failure_kind::file_create,
         "Unable to create file \"C:\\fsx.CFG\"; its former text is kept in \"C:\\fsx.CFG.1f4.1.tmp\"",
         failure_detail::former_text_elsewhere, true, failure_effect::moved_aside},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.message);
        EXPECT_EQ(effect_of_failure(r.kind, r.detail, r.writing), r.effect);
    }
    static std::string written;
    const auto collect = [](std::string_view text) {
        written += text;
        return true;
    };
    written.clear();
    write_failure_line(failure_effect::unknown, true, "fsx.CFG", collect);
    EXPECT_EQ(written, "It is not known whether fsx.CFG was changed; run the program once more to see.\r\n");
    written.clear();
    write_failure_line(failure_effect::moved_aside, true, "fsx.CFG", collect);
    EXPECT_EQ(written, "fsx.CFG could not be replaced cleanly; the lines above say where its former text is.\r\n");
}

// A command prompt, a batch file or a redirection: the output and the
// status are those of the specified run, and nothing is waited for.
TEST_F(CfgraiseWindow, AnyOtherConsoleGetsTheSpecifiedOutputOnly) {
    struct row {
        const char* what;
        std::vector<std::uint32_t> processes;
        bool output_is_console;
    };
    const row rows[] = {
        {"a command prompt shares the console", {tool, 7}, true},
        {"a batch file: the prompt and cmd /c", {tool, 7, 9}, true},
        {"no console at all", {}, false},
        {"own console, output redirected", {tool}, false},
        {"shared console, output redirected", {tool, 7}, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        the_console().processes = r.processes;
        the_console().output_is_console = r.output_is_console;
        the_console().events = {{10, console_event::key_down}};
        write_bytes(cfg, graphics("1024"));
        EXPECT_EQ(run(2048), exit_completed);
        EXPECT_EQ(output(), file_line());
        EXPECT_EQ(read_bytes(cfg), graphics("2048"));
        // These two bytes make the second run fail, so the failure path is checked for extra lines
        // as well.
        write_bytes(cfg, "\xFF\xFE"s);
        EXPECT_EQ(run(2048), exit_failed);
        EXPECT_TRUE(output().ends_with("\r\n\r\n")) << output();  // the report's own end
        // The wait drops earlier input before it shows its notice, so a count of 0 shows that it
        // was not entered in either run.
        EXPECT_EQ(the_console().discards, 0u);
        EXPECT_EQ(the_console().now, 0u);
    }
}

// When the wait ends, on the stand-in's clock, for the input that comes.
TEST_F(CfgraiseWindow, TheWaitEndsAtAKeyDownOrAfterAMinute) {
    using ev = console_window_stand_in::timed_event;
    struct row {
        const char* what;
        std::vector<ev> events;
        std::uint32_t ends_at;
    };
    // Times are in milliseconds from a clock at 0, so the minute ends at 60000. A key at 30000
    // ends the wait there, while one at 60001 comes too late to matter.
    const row rows[] = {
        {"no input", {}, 60000},
        {"a key", {{30000, console_event::key_down}}, 30000},
        {"mouse, focus and a key let go do not count",
         {{1000, console_event::other}, {2000, console_event::other}, {2000, console_event::other},
          {45000, console_event::key_down}},
         45000},
        {"a key pressed before the notice showed is dropped", {{0, console_event::key_down}}, 60000},
        {"a key after the minute", {{60001, console_event::key_down}}, 60000},
        {"input that cannot be read ends the wait", {{5000, console_event::failed}}, 5000},
    };
    static unsigned discards_at_notice;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // A fresh console puts the clock and the discards back to 0, which lets each row compare
        // its end time directly.
        the_console() = {};
        the_console().events = r.events;
        discards_at_notice = 0;
        hold_window([](std::string_view text) {
            EXPECT_EQ(text, notice);
            // Taken while the notice is being written, this shows that old input was dropped
            // before it. A discard after the notice could swallow the key pressed in answer to it.
            discards_at_notice = the_console().discards;
            return true;
        });
        EXPECT_EQ(discards_at_notice, 1u);
        EXPECT_EQ(the_console().now, r.ends_at);
    }
}

// Input from a file or a pipe: the lines say what happened, but nothing
// is promised that cannot be kept, and the run ends at once.
TEST_F(CfgraiseWindow, InputThatIsNoConsoleIsNotWaitedFor) {
    the_console().input_is_console = false;
    write_bytes(cfg, graphics("1024"));
    EXPECT_EQ(run(2048), exit_completed);
    // The line about the entry stays, but the notice is absent, since no key could be received.
    EXPECT_EQ(output(), file_line() + "TEXTURE_MAX_LOAD was 1024 and is now 2048.\r\n");
    EXPECT_EQ(the_console().now, 0u);
}

// Files dropped on the program: each file's line follows its own lines.
TEST_F(CfgraiseWindow, EachDroppedFileGetsItsLine) {
    const std::string first = folder.path_of("a.cfg");
    const std::string second = folder.path_of("b.cfg");
    write_bytes(first, graphics("1024"));
    write_bytes(second, graphics("4096"));
    // Each byte becomes one UTF-16 unit, which gives the right path as long as the folder's path
    // is plain ASCII.
    const std::u16string units[] = {std::u16string(first.begin(), first.end()),
                                    std::u16string(second.begin(), second.end())};
    // These pointers refer into units, which must stay alive and unchanged until the run returns.
    const char16_t* arguments[] = {units[0].c_str(), units[1].c_str()};
    // The run is started directly with arguments, so the configured path and the recorded output
    // are cleared by hand first.
    CFG = {};
    the_process().output_size = 0;
    EXPECT_EQ(run_texture_floor(2048, arguments), exit_completed);
    // The notice comes once, after the lines of both files, so the window is held for the run as a
    // whole and not for each file.
    EXPECT_EQ(output(), "File: " + first + "\r\nTEXTURE_MAX_LOAD was 1024 and is now 2048.\r\n" +
                            "File: " + second + "\r\nTEXTURE_MAX_LOAD is 4096 already; nothing was changed.\r\n" +
                            notice);
}

}  // namespace

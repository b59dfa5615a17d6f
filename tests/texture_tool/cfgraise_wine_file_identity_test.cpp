// What the replacement keeps of the file and its folder: protection,
// attributes, links, access lists, and other programs holding it.

#include "cfgraise_wine_support.h"
#include "under_wine.h"


namespace {

TEST_F(Cfgraise, ReadOnlyFileIsReadButNeverReplaced) {
    for (const tool_build& build : builds) {
        SCOPED_TRACE(build.file);
        place(graphics("4096"));
        SetFileAttributesW(utf16_of(cfg).c_str(), FILE_ATTRIBUTE_READONLY);
        remember_time();
        tool_run result = run(build);
        EXPECT_EQ(result.exit_status, 0u);
        EXPECT_EQ(result.output, file_line());
        expect_untouched(graphics("4096"));
        SetFileAttributesW(utf16_of(cfg).c_str(), FILE_ATTRIBUTE_NORMAL);

        place(graphics("1024"));
        SetFileAttributesW(utf16_of(cfg).c_str(), FILE_ATTRIBUTE_READONLY);
        remember_time();
        result = run(build);
        expect_failure(result, "FileCreateFailure", "Unable to create file \"" + cfg + "\"");
        expect_untouched(graphics("1024"));
        EXPECT_TRUE(GetFileAttributesW(utf16_of(cfg).c_str()) & FILE_ATTRIBUTE_READONLY);
        SetFileAttributesW(utf16_of(cfg).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_F(Cfgraise, FileHeldByAnotherProcess) {
    const struct {
        const char* what;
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

TEST_F(Cfgraise, RewriteKeepsTheFileAttributes) {
    place(graphics("1024"));
    SetFileAttributesW(utf16_of(cfg).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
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
TEST(GivenFolder, IsRaisedToTheFloor) {
    if (fixture_folder.empty()) GTEST_SKIP() << "no --fixture given";
    launch_options options;
    options.environment = {"SystemRoot=C:\\windows", "APPDATA=" + fixture_folder};
    const tool_run result = run_tool(tools_folder + "\\cfgraise.exe", options);
    EXPECT_EQ(result.exit_status, 0u) << result.output;
    EXPECT_EQ(result.output, "File: " + fixture_folder + "\\Microsoft\\FSX\\fsx.CFG\r\n");
}

// A program that reads fsx.CFG itself for a moment as the tool starts (a
// backup or sync program, with every kind of sharing): the tool waits it
// out and raises the value.
DWORD WINAPI close_after_a_moment(void* held) {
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
        ASSERT_EQ(holder.read_line(), "ready");
        const tool_run result = run(cfgraise);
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

}  // namespace

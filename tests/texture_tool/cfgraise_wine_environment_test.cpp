// The environment a run is given, and the file line it prints.

#include "cfgraise_wine_support.h"


namespace {

// Runs that differ only in the environment they are given and the file
// line they print; each raises the file APPDATA leads to.
struct environment_case {
    // Not read by the test body, so it serves only to tell the rows apart in the source.
    const char* what;
    // A function and not a ready list, since the scratch folder's path is known only once the
    // fixture exists.
    std::vector<std::string> (*environment)(const std::string& appdata);
    const char* arguments;
    std::string (*line)(const std::string& appdata);
};

std::string usual_line(const std::string& appdata) { return "File: " + appdata + "\\Microsoft\\FSX\\fsx.CFG\r\n"; }

const environment_case environment_cases[] = {
    {"the only output is the file line",
     [](const std::string& appdata) { return std::vector<std::string>{"APPDATA=" + appdata}; }, "", usual_line},
    {"the name is matched ignoring case, in its order",
     [](const std::string& appdata) {
         // The first match in list order has to win: were the later APPDATA taken, the file under
         // appdata would stay at 1024.
         return std::vector<std::string>{"PATH=C:\\windows", "appData=" + appdata, "APPDATA=C:\\elsewhere"};
     },
     "", usual_line},
    {"a trailing backslash is kept, doubled",
     [](const std::string& appdata) { return std::vector<std::string>{"APPDATA=" + appdata + "\\"}; }, "",
     [](const std::string& appdata) { return "File: " + appdata + "\\\\Microsoft\\FSX\\fsx.CFG\r\n"; }},
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second testing::Test
// base beside the one from Cfgraise.
class CfgraiseEnvironment : public Cfgraise, public testing::WithParamInterface<environment_case> {};

TEST_P(CfgraiseEnvironment, PrintsTheLineAndRaisesTheFile) {
    const environment_case& c = GetParam();
    place(graphics("1024"));
    const tool_run result = run(cfgraise, started_with(c.environment(appdata), {}, c.arguments));
    EXPECT_EQ(result.exit_status, 0u);
    EXPECT_EQ(result.output, redirected(c.line(appdata)));
    EXPECT_EQ(read_bytes(cfg), graphics("2048"));
}

INSTANTIATE_TEST_SUITE_P(Environments, CfgraiseEnvironment, testing::ValuesIn(environment_cases));

TEST_F(Cfgraise, UnsetAppdataNamesTheRootOfTheCurrentDrive) {
    // An existing folder there could let the run succeed or change real files, and would fail the
    // last check.
    if (fs::exists("C:\\Microsoft")) GTEST_SKIP() << "C:\\Microsoft exists in this prefix";
    // PATH keeps the list from being empty, for which run() would put in its default environment,
    // APPDATA included.
    const tool_run result = run(cfgraise, started_with({"PATH=C:\\windows"}, appdata));
    EXPECT_EQ(result.exit_status, 217u);
    const std::vector<std::string> lines = crlf_lines(result.output);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "File: \\Microsoft\\FSX\\fsx.CFG");
    // lines[1] is passed over because it holds a code address, which differs between builds.
    EXPECT_EQ(lines[2], "FileCreateFailure : Unable to create file \"\\Microsoft\\FSX\\fsx.CFG\"");
    EXPECT_FALSE(fs::exists("C:\\Microsoft"));
}

}  // namespace

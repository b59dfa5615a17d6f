// The Wine tests of the real cfgraise.exe and cfgraise4k.exe, run with
// --tools=<folder of the executables> and, for unix_identity_test.sh,
// --fixture=<folder>.

#include "cfgraise_wine_support.h"

#include <cstdio>

#include <shellapi.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The folders as UTF-8, whatever the ANSI code page can hold of them.
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int at = 1; at < count; ++at) {
        const std::string argument = utf8_of(arguments[at]);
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
    if (status != 0 || run.successful_test_count() > 0 || run.skipped_test_count() == 0) return status;
    std::string reason;
    for (int suite = 0; suite < run.total_test_suite_count(); ++suite) {
        for (int test = 0; test < run.GetTestSuite(suite)->total_test_count(); ++test) {
            const testing::TestResult& result = *run.GetTestSuite(suite)->GetTestInfo(test)->result();
            for (int part = 0; part < result.total_part_count(); ++part) {
                if (result.GetTestPartResult(part).skipped()) reason = result.GetTestPartResult(part).message();
            }
        }
    }
    std::printf("SKIP %s\n", reason.c_str());
    return 77;
}


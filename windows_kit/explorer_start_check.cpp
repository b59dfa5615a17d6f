// run-tests.cmd as Explorer starts it when it is opened inside the zip:
// cmd.exe /c ""<folder>\run-tests.cmd" ", the file alone in a folder of
// its own. It must say to unpack the whole archive, end with status 2, and
// (started so) wait for a key before the window closes.
//   explorer_start_check KIT_FOLDER WORK_FOLDER
// Wine's cmd has no %cmdcmdline%, by which a batch file tells how it was
// started: the wait's row is marked todo_wine.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "child_process.h"
#include "under_wine.h"

#include <cstdio>
#include <string>

namespace {

int failed(const char* what, DWORD error = GetLastError()) {
    std::printf("FAILED: %s (error %lu)\n", what, error);
    return 1;
}

struct run {
    std::string output;
    DWORD status;
};

struct row {
    const char* what;
    bool (*holds)(const run&);
    const char* todo_wine;  // what Wine does instead, where it differs
};

constexpr row rows[] = {
    {"it says to unpack the whole archive",
     [](const run& r) { return r.output.find("unpack the whole archive first") != std::string::npos; }, nullptr},
    {"it ends with exit status 2", [](const run& r) { return r.status == 2; }, nullptr},
    {"started as Explorer starts it, it waits for a key before its window closes",
     [](const run& r) { return r.output.find("Press a key to close this window.") != std::string::npos; },
     "has no %cmdcmdline% in its cmd, by which run-tests.cmd sees how it was started"},
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: explorer_start_check KIT_FOLDER WORK_FOLDER\n");
        return 2;
    }
    const std::wstring kit = argv[1];
    const std::wstring alone = std::wstring(argv[2]) + L"\\zip_preview";
    CreateDirectoryW(alone.c_str(), nullptr);
    const std::wstring script = alone + L"\\run-tests.cmd";
    if (!CopyFileW((kit + L"\\run-tests.cmd").c_str(), script.c_str(), FALSE)) {
        return failed("cannot copy run-tests.cmd");
    }

    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    child_start start;
    start.program = std::wstring(system) + L"\\cmd.exe";
    start.command_line = start.program + L" /c \"\"" + script + L"\" \"";
    start.folder = alone;
    start.input = "\r\n";  // a key is waiting, so that the wait ends at once
    start.errors_with_output = true;
    child_process child(start);
    if (!child.started()) return failed("cannot start cmd.exe", child.start_error());
    const std::string output = child.read_all();
    child.wait(60000);
    const run result{output, child.exit_status()};
    std::printf("%s", output.c_str());

    bool passed = true;
    for (const row& r : rows) passed = judge_check(r.holds(result), r.what, r.todo_wine) && passed;
    return passed ? 0 : 1;
}

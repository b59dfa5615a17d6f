// run-tests.cmd as Explorer starts it when it is opened inside the zip:
// cmd.exe /c ""<folder>\run-tests.cmd" ", the file alone in a folder of
// its own. It must say to unpack the whole archive, end with status 2, and
// (started so) wait for a key before the window closes.
//   explorer_start_check KIT_FOLDER WORK_FOLDER
// Wine's cmd has no %cmdcmdline%, by which a batch file tells how it was
// started: there the wait is skipped.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int skipped = 77;

bool under_wine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

int failed(const char* what, DWORD error = GetLastError()) {
    std::printf("FAILED: %s (error %lu)\n", what, error);
    return 1;
}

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

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return failed("no pipe");
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    // A key is waiting, so that the wait ends at once.
    HANDLE key_read = nullptr, key_write = nullptr;
    if (!CreatePipe(&key_read, &key_write, &inherit, 0)) return failed("no pipe");
    SetHandleInformation(key_write, HANDLE_FLAG_INHERIT, 0);
    DWORD put = 0;
    WriteFile(key_write, "\r\n", 2, &put, nullptr);
    CloseHandle(key_write);

    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring cmd = std::wstring(system) + L"\\cmd.exe";
    std::wstring line = cmd + L" /c \"\"" + script + L"\" \"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = key_read;
    startup.hStdOutput = write_end;
    startup.hStdError = write_end;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(cmd.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, alone.c_str(), &startup,
                        &process)) {
        return failed("cannot start cmd.exe");
    }
    CloseHandle(write_end);
    CloseHandle(key_read);
    std::string output;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
    WaitForSingleObject(process.hProcess, 60000);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(read_end);
    std::printf("%s", output.c_str());

    if (output.find("unpack the whole archive first") == std::string::npos) {
        return failed("no word of unpacking the archive", 0);
    }
    if (status != 2) return failed("exit status other than 2", status);
    if (under_wine()) {
        std::printf("SKIP (Wine) its cmd has no %%cmdcmdline%%, by which run-tests.cmd sees that Explorer started it\n");
        return skipped;
    }
    if (output.find("Press a key to close this window.") == std::string::npos) {
        return failed("started as Explorer starts it, it does not wait for a key", 0);
    }
    return 0;
}

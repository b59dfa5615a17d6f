/*
 * Launches a program with CreateProcessW, its standard streams redirected, and then reads its
 * output, waits for it or ends it through the handles kept in the object. The constructor does the
 * whole launch. When a pipe or the process cannot be made, it leaves process_ null and the
 * system's error code in start_error_, so started() has to be asked before the other calls mean
 * anything.
 */
#include "child_process.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

HANDLE null_device() {
    return CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                       OPEN_EXISTING, 0, nullptr);
}

// A pipe one end of which stays with the launcher, not inherited.
bool make_pipe(HANDLE& read_end, HANDLE& write_end, bool read_end_kept) {
    if (!CreatePipe(&read_end, &write_end, &inherited, 0)) return false;
    // CreatePipe made both ends inheritable. Were the writing end of its input inherited too, the
    // program would hold its own input open and not see it end.
    SetHandleInformation(read_end_kept ? read_end : write_end, HANDLE_FLAG_INHERIT, 0);
    return true;
}

// Clearing the handle makes a second close harmless, which the constructor's shared exit path and
// the destructor rely on.
void close(HANDLE& handle) {
    if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    handle = nullptr;
}

}  // namespace

std::wstring quoted_command(const std::wstring& program, const std::wstring& arguments) {
    return L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
}

child_process::child_process(const child_start& start) {
    HANDLE input = nullptr, output = nullptr, nothing = null_device();
    if (start.input) {
        HANDLE fill = nullptr;
        if (!make_pipe(input, fill, false)) {
            start_error_ = GetLastError();
            close(nothing);
            return;
        }
        DWORD put = 0;
        WriteFile(fill, start.input->data(), DWORD(start.input->size()), &put, nullptr);
        // With the last writing end gone, the program reads the given bytes and then meets the end
        // of its input.
        close(fill);
    }
    if (start.output == child_output::file) {
        output = start.log;
    } else if (!make_pipe(output_, output, true)) {
        start_error_ = GetLastError();
        close(input), close(nothing);
        return;
    }
    if (start.output == child_output::unread_pipe) close(output_);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input ? input : nothing;
    startup.hStdOutput = output;
    startup.hStdError = start.errors_with_output ? output : nothing;
    // CreateProcessW may write into the command line it is given, so it gets a copy that can be
    // changed.
    std::wstring line = start.command_line;
    const DWORD flags =
        (start.suspended ? CREATE_SUSPENDED : 0) | (start.environment ? CREATE_UNICODE_ENVIRONMENT : 0);
    PROCESS_INFORMATION process{};
    if (CreateProcessW(start.program.c_str(), line.data(), nullptr, nullptr, TRUE, flags,
                       const_cast<wchar_t*>(start.environment), start.folder.empty() ? nullptr : start.folder.c_str(),
                       &startup, &process)) {
        process_ = process.hProcess;
        thread_ = process.hThread;
        id_ = process.dwProcessId;
    } else {
        start_error_ = GetLastError();
        close(output_);
    }
    // The launcher's copy of the writing end must go, or reads would keep waiting after the
    // program has ended. A log handle stays open, as it belongs to the caller.
    if (start.output != child_output::file) close(output);
    close(input), close(nothing);
}

child_process::~child_process() {
    close(output_);
    close(thread_);
    close(process_);
}

void child_process::resume() { ResumeThread(thread_); }

unsigned long child_process::read_some(char* buffer, unsigned long size) {
    DWORD got = 0;
    // When the last writer has closed the pipe, ReadFile fails, and that failure is reported as
    // the end, 0. Without a pipe to read the result is also 0.
    if (!output_ || !ReadFile(output_, buffer, size, &got, nullptr)) return 0;
    return got;
}

std::string child_process::read_all() {
    std::string bytes;
    char buffer[4096];
    while (const unsigned long got = read_some(buffer, sizeof buffer)) bytes.append(buffer, got);
    return bytes;
}

bool child_process::wait(unsigned long milliseconds) {
    return WaitForSingleObject(process_, milliseconds) == WAIT_OBJECT_0;
}

void child_process::terminate() { TerminateProcess(process_, 1); }

// While the program still runs, Windows reports 259 (STILL_ACTIVE) here, so wait() should have
// returned true first.
unsigned long child_process::exit_status() const {
    DWORD status = 0;
    GetExitCodeProcess(process_, &status);
    return status;
}

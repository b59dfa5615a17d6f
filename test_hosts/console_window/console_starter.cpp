// Started alone in a console, hands that console to the program on its
// command line and leaves it before the program runs, so that the program
// is alone in a console whose output and input are its standard streams, as
// in the window Explorer opens for it. Its exit status is the program's.
// Usage: console_starter [/nul-input] "program" arguments...
//   /nul-input: the program's standard input is NUL instead of the console.

#include <cwchar>
#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// The command line after the first token, which is quoted or ends at a blank.
const wchar_t* after_first_token(const wchar_t* line) {
    if (*line == L'"') {
        line = std::wcschr(line + 1, L'"');
        if (!line) return L"";
        ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t') ++line;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}

}  // namespace

int wmain() {
    const wchar_t* rest = after_first_token(GetCommandLineW());
    const std::wstring nul_input = L"/nul-input";
    const bool input_from_nul = std::wcsncmp(rest, nul_input.c_str(), nul_input.size()) == 0;
    if (input_from_nul) rest = after_first_token(rest);

    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    const HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, share, &inherited, OPEN_EXISTING, 0, nullptr);
    const HANDLE input = input_from_nul
        ? CreateFileW(L"NUL", GENERIC_READ, share, &inherited, OPEN_EXISTING, 0, nullptr)
        : CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, share, &inherited, OPEN_EXISTING, 0, nullptr);
    if (output == INVALID_HANDLE_VALUE || input == INVALID_HANDLE_VALUE) return 1001;

    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = input;
    start.hStdOutput = output;
    start.hStdError = output;
    PROCESS_INFORMATION process{};
    std::wstring command_line(rest);
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                        &start, &process)) {
        return 1002;
    }
    CloseHandle(input);
    CloseHandle(output);
    FreeConsole();
    ResumeThread(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1003;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}

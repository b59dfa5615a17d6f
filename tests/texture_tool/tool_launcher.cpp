#include "tool_launcher.h"

#include "wide_text.h"

#include <stdexcept>
#include <utility>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <winternl.h>

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + " failed, error " + std::to_string(GetLastError()));
}

std::wstring environment_block(const std::vector<std::string>& entries) {
    std::wstring block;
    for (const std::string& entry : entries) {
        block += utf16_of(entry);
        block += L'\0';
    }
    if (entries.empty()) block += L'\0';
    block += L'\0';
    return block;
}

HANDLE null_device() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, OPEN_EXISTING, 0, nullptr);
}

std::uintptr_t image_base_of(HANDLE process) {
    using query_fn = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<query_fn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic{};
    if (!query || query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) {
        fail("NtQueryInformationProcess");
    }
    // The image base is the third pointer of the process environment block.
    void* base = nullptr;
    SIZE_T got = 0;
    const auto* field = reinterpret_cast<const char*>(basic.PebBaseAddress) + 2 * sizeof(void*);
    if (!ReadProcessMemory(process, field, &base, sizeof base, &got)) fail("ReadProcessMemory");
    return reinterpret_cast<std::uintptr_t>(base);
}

// A program started with its standard output into a pipe, whose reading
// end is handed back (or closed at once, for output nobody reads), its
// standard input and error on NUL.
struct started {
    PROCESS_INFORMATION process{};
    HANDLE output = nullptr;
};

started start(const std::string& program, const std::string& arguments, wchar_t* environment,
              const std::string& current_folder, DWORD flags, bool output_read) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) fail("CreatePipe");
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    if (!output_read) {
        CloseHandle(read_end);
        read_end = nullptr;
    }
    HANDLE nothing = null_device();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = write_end;
    startup.hStdError = nothing;
    std::wstring command = L"\"" + utf16_of(program) + L"\"";
    if (!arguments.empty()) command += L" " + utf16_of(arguments);
    const std::wstring folder = utf16_of(current_folder);
    started run;
    if (!CreateProcessW(utf16_of(program).c_str(), command.data(), nullptr, nullptr, TRUE, flags, environment,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &run.process)) {
        fail("CreateProcess of " + program);
    }
    CloseHandle(write_end);
    CloseHandle(nothing);
    run.output = read_end;
    return run;
}

}  // namespace

tool_run run_tool(const std::string& program, const launch_options& options) {
    std::wstring environment = environment_block(options.environment);
    const started child = start(program, options.arguments, environment.data(), options.current_folder,
                                  CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, !options.broken_output);
    const PROCESS_INFORMATION& process = child.process;
    const HANDLE read_end = child.output;

    tool_run run;
    run.process_id = process.dwProcessId;
    run.image_base = image_base_of(process.hProcess);
    if (options.before_start) options.before_start(run.process_id);
    ResumeThread(process.hThread);
    if (read_end) {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            run.output.append(buffer, got);
        }
        CloseHandle(read_end);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    run.exit_status = status;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

helper_program::helper_program(const std::string& program, const std::string& arguments) {
    const started child = start(program, arguments, nullptr, {}, 0, true);
    CloseHandle(child.process.hThread);
    const PROCESS_INFORMATION& process = child.process;
    const HANDLE read_end = child.output;
    process_ = process.hProcess;
    output_ = read_end;
}

helper_program::~helper_program() {
    rest();
    CloseHandle(output_);
    CloseHandle(process_);
}

std::string helper_program::read_line() {
    for (;;) {
        const std::size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            if (line.ends_with('\r')) line.pop_back();
            return line;
        }
        char buffer[256];
        DWORD got = 0;
        if (!ReadFile(output_, buffer, sizeof buffer, &got, nullptr) || got == 0) return std::exchange(buffered_, {});
        buffered_.append(buffer, got);
    }
}

std::string helper_program::rest() {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(output_, buffer, sizeof buffer, &got, nullptr) && got > 0) buffered_.append(buffer, got);
    WaitForSingleObject(process_, INFINITE);
    return std::exchange(buffered_, {});
}

std::string own_folder() {
    wchar_t name[4 * MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, name, 4 * MAX_PATH);
    const std::wstring path(name, length);
    return utf8_of(path.substr(0, path.find_last_of(L'\\')));
}

std::wstring utf16_of(const std::string& text) {
    const std::u16string units = utf16_from_text(text);
    return std::wstring(units.begin(), units.end());
}

std::string utf8_of(const std::wstring& units) {
    return text_from_utf16(std::u16string(units.begin(), units.end()));
}

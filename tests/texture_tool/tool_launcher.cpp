#include "tool_launcher.h"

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

std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring units(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), units.data(), length);
    return units;
}

std::wstring environment_block(const std::vector<std::string>& entries) {
    std::wstring block;
    for (const std::string& entry : entries) {
        block += wide(entry);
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

}  // namespace

tool_run run_tool(const std::string& program, const launch_options& options) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) fail("CreatePipe");
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    if (options.broken_output) {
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

    std::wstring command = L"\"" + wide(program) + L"\"";
    if (!options.arguments.empty()) command += L" " + wide(options.arguments);
    std::wstring environment = environment_block(options.environment);
    const std::wstring folder = wide(options.current_folder);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(wide(program).c_str(), command.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, environment.data(),
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        fail("CreateProcess of " + program);
    }
    CloseHandle(write_end);
    CloseHandle(nothing);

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
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) fail("CreatePipe");
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    HANDLE nothing = null_device();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = write_end;
    startup.hStdError = nothing;
    std::wstring command = L"\"" + wide(program) + L"\" " + wide(arguments);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(wide(program).c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        fail("CreateProcess of " + program);
    }
    CloseHandle(write_end);
    CloseHandle(nothing);
    CloseHandle(process.hThread);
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
    const std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
    const int size = WideCharToMultiByte(CP_UTF8, 0, folder.data(), int(folder.size()), nullptr, 0, nullptr, nullptr);
    std::string text(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, folder.data(), int(folder.size()), text.data(), size, nullptr, nullptr);
    return text;
}

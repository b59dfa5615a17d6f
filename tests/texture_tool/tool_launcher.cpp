#include "tool_launcher.h"

#include <stdexcept>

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

std::string environment_block(const std::vector<std::string>& entries) {
    std::string block;
    for (const std::string& entry : entries) {
        block += entry;
        block += '\0';
    }
    if (entries.empty()) block += '\0';
    block += '\0';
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

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = write_end;
    startup.hStdError = nothing;

    std::string command = "\"" + program + "\"";
    if (!options.arguments.empty()) command += " " + options.arguments;
    std::string environment = environment_block(options.environment);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                        environment.data(),
                        options.current_folder.empty() ? nullptr : options.current_folder.c_str(),
                        &startup, &process)) {
        fail("CreateProcess of " + program);
    }
    CloseHandle(write_end);
    CloseHandle(nothing);

    tool_run run;
    run.image_base = image_base_of(process.hProcess);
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

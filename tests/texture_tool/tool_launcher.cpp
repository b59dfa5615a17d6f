#include "tool_launcher.h"

#include "child_process.h"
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
    // An empty block still takes two NULs; otherwise the last entry's own NUL is the first of
    // them, as in A=1, NUL, B=2, NUL, NUL.
    if (entries.empty()) block += L'\0';
    block += L'\0';
    return block;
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
    // This address is valid only in the child, so it is computed here but read through
    // ReadProcessMemory. The offset uses the launcher's pointer size: 16 bytes in a 64-bit build,
    // 8 in a 32-bit one.
    const auto* field = reinterpret_cast<const char*>(basic.PebBaseAddress) + 2 * sizeof(void*);
    if (!ReadProcessMemory(process, field, &base, sizeof base, &got)) fail("ReadProcessMemory");
    return reinterpret_cast<std::uintptr_t>(base);
}

}  // namespace

tool_run run_tool(const std::string& program, const launch_options& options) {
    std::wstring environment = environment_block(options.environment);
    child_start start;
    start.program = utf16_of(program);
    start.command_line = quoted_command(start.program, utf16_of(options.arguments));
    start.folder = utf16_of(options.current_folder);
    start.environment = environment.c_str();
    start.suspended = true;
    start.output = options.broken_output ? child_output::unread_pipe : child_output::pipe;
    start.errors_with_output = options.errors_with_output;
    child_process child(start);
    if (!child.started()) {
        SetLastError(child.start_error());
        fail("CreateProcess of " + program);
    }

    tool_run run;
    run.process_id = child.id();
    run.image_base = image_base_of(child.handle());
    if (options.before_start) options.before_start(run.process_id);
    child.resume();
    run.output = child.read_all();
    child.wait();
    run.exit_status = child.exit_status();
    return run;
}

helper_program::helper_program(const std::string& program, const std::string& arguments) {
    child_start start;
    start.program = utf16_of(program);
    start.command_line = quoted_command(start.program, utf16_of(arguments));
    child_ = std::make_unique<child_process>(start);
    if (!child_->started()) {
        SetLastError(child_->start_error());
        fail("CreateProcess of " + program);
    }
}

// Blocks until the program ends; output not yet read is dropped.
helper_program::~helper_program() { rest(); }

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
        const unsigned long got = child_->read_some(buffer, sizeof buffer);
        // At the end of the output an unfinished last line is returned once, and later calls give
        // empty text.
        if (got == 0) return std::exchange(buffered_, {});
        buffered_.append(buffer, got);
    }
}

std::string helper_program::rest() {
    buffered_ += child_->read_all();
    child_->wait();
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

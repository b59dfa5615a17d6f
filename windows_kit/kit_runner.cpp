// Runs the Windows test kit: every test of tests.txt in its order, with
// paths in the kit's own folder, on any Windows from 10 on (and under
// Wine). One line a test on standard output and in results.txt:
//   PASS name
//   FAIL name: reason
//   SKIP name: reason         ("SKIP (Wine) name: ..." where Wine differs)
// then "N passed, M failed, K skipped". Exit status 0 when nothing failed.
// The first two lines name the Windows version with the time, and the
// temporary folder the tests use.
//
// A line of tests.txt:  name | status | text | environment | command [| needs]
//   status       the exit status that passes (empty: 0); 77 always skips
//   text         what the test's output must hold (empty: anything)
//   environment  NAME=value set for the test (empty: none)
//   command      the program, relative to the kit, and its arguments;
//                %KIT% is the kit's folder, %WORK% a scratch folder in it.
//   needs        stand-in-simconnect: the test binds the kit's stand-in
//                SimConnect beside payload.gau, which Windows passes over
//                where the real client is installed; the test then skips.
// A test that skips exits with 77 and says why in its last line that
// begins with "SKIP". On a console the lines are written as UTF-16, so
// that a folder name shows whatever the console's code page; into a file or
// a pipe they go as UTF-8, as results.txt holds them.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "child_process.h"
#include "wide_file.h"
#include "wide_text.h"

#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr DWORD skip_status = 77;
constexpr DWORD time_allowed_ms = 10 * 60 * 1000;

// Its texts are UTF-8, as the project's are.
std::wstring wide(const std::string& text) {
    const std::u16string units = utf16_from_text(text);
    return std::wstring(units.begin(), units.end());
}

std::string utf8(const std::wstring& units) { return text_from_utf16(std::u16string(units.begin(), units.end())); }

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1) {
        parts.push_back(text.substr(start, end - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::string replaced(std::string text, const std::string& name, const std::string& value) {
    for (std::size_t at = 0; (at = text.find(name, at)) != std::string::npos; at += value.size()) {
        text.replace(at, name.size(), value);
    }
    return text;
}

struct kit_test {
    std::string name;
    DWORD status = 0;
    std::string text;
    std::string environment;
    std::string command;
    std::string needs;
};

void write_out(HANDLE output, const std::string& text) {
    DWORD mode = 0;
    if (GetConsoleMode(output, &mode)) {
        const std::wstring units = wide(text);
        DWORD put = 0;
        WriteConsoleW(output, units.data(), DWORD(units.size()), &put, nullptr);
        return;
    }
    DWORD put = 0;
    WriteFile(output, text.data(), DWORD(text.size()), &put, nullptr);
}

void say(const std::string& line) { write_out(GetStdHandle(STD_OUTPUT_HANDLE), line + "\r\n"); }
void complain(const std::string& line) { write_out(GetStdHandle(STD_ERROR_HANDLE), "kit_runner: " + line + "\r\n"); }

std::vector<kit_test> read_tests(const std::string& list) {
    std::vector<kit_test> tests;
    for (const std::string& raw : split(list, '\n')) {
        const std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = split(line, '|');
        if (fields.size() != 5 && fields.size() != 6) {
            complain("not a test line: " + line);
            std::exit(2);
        }
        kit_test test{trimmed(fields[0]), 0, trimmed(fields[2]), trimmed(fields[3]), trimmed(fields[4]),
                      fields.size() == 6 ? trimmed(fields[5]) : std::string()};
        if (!trimmed(fields[1]).empty()) test.status = DWORD(std::stoul(trimmed(fields[1])));
        tests.push_back(test);
    }
    return tests;
}

std::string windows_version() {
    using get_version = LONG(WINAPI*)(OSVERSIONINFOW*);
    const auto query = reinterpret_cast<get_version>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    std::string text = "Windows";
    if (query && query(&info) == 0) {
        text += " " + std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion) + "." +
                std::to_string(info.dwBuildNumber);
    }
    SYSTEM_INFO system{};
    GetNativeSystemInfo(&system);
    text += system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ? " x64" : " x86";
    using wine_version = const char*(CDECL*)();
    if (const auto wine = reinterpret_cast<wine_version>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")))) {
        text += std::string(" (Wine ") + wine() + ")";
    }
    return text;
}

std::string local_time() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);
    return text;
}

struct outcome {
    char kind;  // 'P', 'F' or 'S'
    std::string reason;
};

std::string last_line(const std::string& output, const std::string& beginning = {}) {
    std::string found;
    for (const std::string& line : split(output, '\n')) {
        const std::string t = trimmed(line);
        if (!t.empty() && t.rfind(beginning, 0) == 0) found = t;
    }
    return found;
}

outcome run(const kit_test& test, const std::string& kit, const std::string& work) {
    const std::wstring log = wide(work + "\\" + test.name + ".log");
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE output = CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) return {'F', "cannot write " + utf8(log)};

    std::string command = replaced(replaced(test.command, "%KIT%", kit), "%WORK%", work);
    // The program is named relative to the kit.
    const std::size_t program_end = command.find(' ');
    const std::string program = kit + "\\" + command.substr(0, program_end);
    child_start start;
    start.program = wide(program);
    start.command_line =
        quoted_command(start.program, program_end == std::string::npos ? L"" : wide(command.substr(program_end + 1)));
    start.folder = wide(work);
    start.output = child_output::file;
    start.log = output;
    start.errors_with_output = true;

    if (!test.environment.empty()) {
        const std::size_t equals = test.environment.find('=');
        SetEnvironmentVariableW(wide(test.environment.substr(0, equals)).c_str(),
                                wide(test.environment.substr(equals + 1)).c_str());
    }
    child_process child(start);
    if (!test.environment.empty()) {
        SetEnvironmentVariableW(wide(test.environment.substr(0, test.environment.find('='))).c_str(), nullptr);
    }
    CloseHandle(output);
    if (!child.started()) {
        return {'F', "cannot start " + program + " (error " + std::to_string(child.start_error()) + ")"};
    }

    const bool ended = child.wait(time_allowed_ms);
    if (!ended) child.terminate();
    const DWORD status = child.exit_status();
    const std::string text = read_wide_file(log).value_or("");

    if (!ended) return {'F', "still running after " + std::to_string(time_allowed_ms / 60000) + " minutes"};
    if (status == skip_status && test.status != skip_status) {
        std::string reason = trimmed(last_line(text, "SKIP").substr(4));
        if (!reason.empty() && reason[0] == ':') reason = trimmed(reason.substr(1));
        return {'S', reason.empty() ? "no reason given" : reason};
    }
    if (status != test.status) {
        const std::string last = last_line(text);
        return {'F', "exit status " + std::to_string(status) + (last.empty() ? "" : ": " + last)};
    }
    if (!test.text.empty() && text.find(test.text) == std::string::npos) {
        return {'F', "the output lacks: " + test.text};
    }
    return {'P', {}};
}

// Whether Windows binds SimConnect's assembly without the kit's private
// copy: an activation context made from a manifest that depends on the
// identity the stand-in carries, in a folder that holds no assembly, is
// found only among the installed (shared) assemblies. Windows searches
// those before a module's own folder, so payload.gau then binds the real
// client, not the stand-in.
bool shared_simconnect_installed(const std::string& kit, const std::string& work) {
    const std::optional<std::string> manifest =
        read_wide_file(wide(kit + "\\dist\\Microsoft.FlightSimulator.SimConnect.manifest"));
    if (!manifest) return false;
    const std::size_t start = manifest->find("<assemblyIdentity");
    const std::size_t end = manifest->find("/>", start);
    if (start == std::string::npos || end == std::string::npos) return false;
    const std::string probe_folder = work + "\\shared_assembly_probe";
    CreateDirectoryW(wide(probe_folder).c_str(), nullptr);
    const std::string probe = probe_folder + "\\probe.manifest";
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\r\n"
        "  <dependency><dependentAssembly>" + manifest->substr(start, end + 2 - start) +
        "</dependentAssembly></dependency>\r\n</assembly>\r\n";
    const HANDLE file = CreateFileW(wide(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    const bool written = WriteFile(file, text.data(), DWORD(text.size()), &put, nullptr) && put == text.size();
    CloseHandle(file);
    if (!written) return false;
    const std::wstring source = wide(probe);
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.lpSource = source.c_str();
    const HANDLE context = CreateActCtxW(&request);
    if (context == INVALID_HANDLE_VALUE) return false;
    ReleaseActCtx(context);
    return true;
}

std::string result_line(const kit_test& test, const outcome& result) {
    switch (result.kind) {
        case 'P': return "PASS " + test.name;
        case 'F': return "FAIL " + test.name + ": " + result.reason;
        default:
            if (result.reason.rfind("(Wine)", 0) == 0) {
                return "SKIP (Wine) " + test.name + ":" + result.reason.substr(6);
            }
            return "SKIP " + test.name + ": " + result.reason;
    }
}

}  // namespace

int main() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    wchar_t self[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, self, DWORD(std::size(self)));
    std::wstring runner(self, length);
    // The runner lives in the kit's bin folder.
    std::wstring kit_folder = runner.substr(0, runner.find_last_of(L'\\'));
    kit_folder = kit_folder.substr(0, kit_folder.find_last_of(L'\\'));
    const std::string kit = utf8(kit_folder);
    const std::string work = kit + "\\work";
    CreateDirectoryW(wide(work).c_str(), nullptr);

    const std::optional<std::string> list = read_wide_file(wide(kit + "\\tests.txt"));
    if (!list) {
        complain("cannot read " + kit + "\\tests.txt");
        return 2;
    }
    const std::vector<kit_test> tests = read_tests(*list);
    const bool real_simconnect = shared_simconnect_installed(kit, work);

    const std::string heading = "Windows test kit on " + windows_version() + ", " + local_time();
    wchar_t temporary[MAX_PATH + 1] = L"";
    GetTempPathW(MAX_PATH + 1, temporary);
    const std::string temporary_line = "Temporary folder: " + utf8(temporary);
    std::string results = heading + "\r\n" + temporary_line + "\r\n";
    say(heading);
    say(temporary_line);
    unsigned passed = 0, failed = 0, skipped = 0;
    for (const kit_test& test : tests) {
        outcome result;
        if (test.needs == "stand-in-simconnect" && real_simconnect) {
            result = {'S', "the real SimConnect client is installed side by side, and Windows binds it before "
                           "the kit's stand-in beside payload.gau"};
        } else if (!test.needs.empty() && test.needs != "stand-in-simconnect") {
            result = {'F', "tests.txt names an unknown need: " + test.needs};
        } else {
            result = run(test, kit, work);
        }
        (result.kind == 'P' ? passed : result.kind == 'F' ? failed : skipped) += 1;
        const std::string line = result_line(test, result);
        say(line);
        results += line + "\r\n";
    }
    const std::string summary = std::to_string(passed) + " passed, " + std::to_string(failed) + " failed, " +
                                std::to_string(skipped) + " skipped";
    say(summary);
    results += summary + "\r\nFinished " + local_time() + "\r\n";

    const HANDLE file = CreateFileW(wide(kit + "\\results.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD put = 0;
    if (file == INVALID_HANDLE_VALUE || !WriteFile(file, results.data(), DWORD(results.size()), &put, nullptr) ||
        put != results.size()) {
        complain("cannot write results.txt");
        failed += 1;
    }
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return failed == 0 ? 0 : 1;
}

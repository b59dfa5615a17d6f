// Runs a program alone in a console window of its own, as a double-click
// starts it, and shows what that window shows: it waits until the screen
// shows the text given or the program ends, prints the screen's text,
// presses a key and ends with the program's exit status.
// Usage: console_window_host [--columns=N] [NAME=value...] TEXT PROGRAM [ARGUMENTS...]
//   --columns=N: the window's width (120 unless given).
//   NAME=value: set in the program's environment, which is otherwise the
//   host's own (Wine gives a program it starts from Linux an APPDATA of its
//   own). NAME is letters, digits, '_', '(' and ')': a TEXT of that form
//   is taken for a setting and cannot be waited for.
// Exit status: the program's; 1004 when the screen never showed the text
// and the program still ran after two minutes, twice the window's own.

#include "own_console.h"

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

constexpr unsigned long slice_milliseconds = 100;  // between looks at whether the program ended
constexpr unsigned long allowed_milliseconds = 120000;

std::string utf8_of(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

// The host's own environment with each NAME=value given in place of its
// entry of that name (names are compared as Windows does, ignoring case).
std::vector<std::string> environment_with(const std::vector<std::string>& settings) {
    std::vector<std::string> entries;
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* entry = block; *entry; entry += std::wcslen(entry) + 1) entries.push_back(utf8_of(entry));
    FreeEnvironmentStringsW(block);
    for (const std::string& setting : settings) {
        const std::string name = setting.substr(0, setting.find('=') + 1);
        bool replaced = false;
        for (std::string& entry : entries) {
            if (entry.size() >= name.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, entry.data(),
                                                              static_cast<int>(name.size()), name.data(),
                                                              static_cast<int>(name.size())) == CSTR_EQUAL) {
                entry = setting;
                replaced = true;
            }
        }
        if (!replaced) entries.push_back(setting);
    }
    return entries;
}

// NAME=value, NAME made of letters, digits, '_' and '(' ')' as in
// ProgramFiles(x86): a TEXT such as "Press any key" or "a = b" is none.
bool is_setting(const wchar_t* argument) {
    const wchar_t* name_end = std::wcschr(argument, L'=');
    if (!name_end || name_end == argument) return false;
    for (const wchar_t* at = argument; at < name_end; ++at) {
        if (!std::iswalnum(*at) && *at != L'_' && *at != L'(' && *at != L')') return false;
    }
    return true;
}

std::string quoted_if_needed(const std::string& argument) {
    return argument.find_first_of(" \t") == std::string::npos && !argument.empty() ? argument
                                                                                    : "\"" + argument + "\"";
}

// The screen's text with its line ends, the terminal's CR LF, made LF and
// its trailing blank lines dropped: the host's output is read on Linux.
std::string printable(const std::string& screen) {
    std::string out;
    for (char c : screen) {
        if (c != '\r') out += c;
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out + '\n';
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int at = 1;
    short columns = 120;
    if (at < argc && std::wcsncmp(argv[at], L"--columns=", 10) == 0) {
        columns = static_cast<short>(std::wcstol(argv[at] + 10, nullptr, 10));
        ++at;
    }
    std::vector<std::string> settings;
    for (; at < argc && is_setting(argv[at]); ++at) settings.push_back(utf8_of(argv[at]));
    if (argc - at < 2) {
        std::fputs("usage: console_window_host [--columns=N] [NAME=value...] TEXT PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    const std::string text = utf8_of(argv[at]);
    const std::string program = utf8_of(argv[at + 1]);
    std::string arguments;
    for (int next = at + 2; next < argc; ++next) {
        if (!arguments.empty()) arguments += ' ';
        arguments += quoted_if_needed(utf8_of(argv[next]));
    }

    own_console window(program, arguments, environment_with(settings), false, columns);
    if (!window.started()) {
        std::fprintf(stderr, "console_window_host: %s did not start in a pseudo console (error %lu)\n",
                     program.c_str(), GetLastError());
        return 3;
    }
    bool shown = false;
    for (unsigned long waited = 0; waited < allowed_milliseconds && !window.ended(0); waited += slice_milliseconds) {
        shown = window.shows(text, slice_milliseconds);
        if (shown) break;
    }
    shown = shown || window.shows(text, 0);
    _setmode(_fileno(stdout), _O_BINARY);
    std::fputs(printable(window.screen()).c_str(), stdout);
    std::fflush(stdout);
    if (!shown && !window.ended(0)) {
        std::fprintf(stderr, "console_window_host: the screen did not show \"%s\" in two minutes\n", text.c_str());
        return 1004;
    }
    window.press_key(' ');
    if (!window.ended(allowed_milliseconds)) {
        std::fputs("console_window_host: the program did not end at the key\n", stderr);
        return 1004;
    }
    return static_cast<int>(window.exit_status());
}

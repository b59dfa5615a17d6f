/*
 * Prepares what a run of the tools starts from and turns what it leaves behind into values a test
 * can compare. Paths are held as UTF-8 and become UTF-16 for each Windows call. The two folder
 * strings are shared by the whole test program and are filled from the command line before the
 * tests run.
 */
#include "cfgraise_wine_support.h"

std::string tools_folder;
std::string fixture_folder;

launch_options started_with(std::vector<std::string> environment, std::string folder,
                            std::string arguments) {
    launch_options options;
    options.environment = std::move(environment);
    options.current_folder = std::move(folder);
    options.arguments = std::move(arguments);
    return options;
}

std::string graphics(const std::string& value) {
    return "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=" + value + "\r\n";
}

std::optional<ULONGLONG> written_at(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(utf16_of(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    // The two halves make one 64-bit count: high 1 and low 5 give 4294967301.
    return (ULONGLONG(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

// Called before the time is remembered, so that even a quick rewrite by the tool shows as a
// changed time.
void set_written_long_ago(const std::string& path) {
    HANDLE file = CreateFileW(utf16_of(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The fields run year, month, day of week, day, hour: Monday 1 January 2001, 12:00 UTC.
    SYSTEMTIME when{2001, 1, 1, 1, 12, 0, 0, 0};
    FILETIME stamp{};
    SystemTimeToFileTime(&when, &stamp);
    SetFileTime(file, nullptr, nullptr, &stamp);
    CloseHandle(file);
}

std::string redirected(const std::string& text) {
    const std::wstring units = utf16_of(text);
    // WideCharToMultiByte treats a length of 0 as an error, so empty text returns early.
    if (units.empty()) return {};
    const int length = static_cast<int>(units.size());
    const int needed = WideCharToMultiByte(CP_ACP, 0, units.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, units.data(), length, bytes.data(), needed, nullptr, nullptr);
    return bytes;
}

std::vector<std::string> crlf_lines(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // For "a\r\nb\r\n" the ends are 1 and 4, and start finishes at 6, the size; text after the
    // last CR LF would leave it short.
    for (std::size_t end; (end = output.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(output.substr(start, end - start));
    }
    EXPECT_EQ(start, output.size()) << "output does not end with CR LF";
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a lone CR or LF in " << line;
    }
    return lines;
}

std::vector<char> security_of(const std::string& path) {
    constexpr SECURITY_INFORMATION parts =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD needed = 0;
    // This call has no buffer and is expected to fail; it is made for the size it puts in needed.
    GetFileSecurityW(utf16_of(path).c_str(), parts, nullptr, 0, &needed);
    std::vector<char> descriptor(needed);
    if (needed == 0 || !GetFileSecurityW(utf16_of(path).c_str(), parts, descriptor.data(), needed, &needed)) return {};
    return descriptor;
}

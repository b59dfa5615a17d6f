#include "process_calls.h"
#include "code_page_text.h"
#include "wide_text.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <new>
#include <optional>

namespace {

bool write_bytes(HANDLE output, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD put = 0;
        if (!WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) || put == 0) {
            return false;
        }
        bytes.remove_prefix(put);
    }
    return true;
}

bool write_console(HANDLE console, std::u16string_view units) {
    while (!units.empty()) {
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(units.size(), 4096));
        DWORD put = 0;
        if (!WriteConsoleW(console, units.data(), ask, &put, nullptr) || put == 0) return false;
        units.remove_prefix(put);
    }
    return true;
}

static_assert(code_page::no_best_fit_chars == WC_NO_BEST_FIT_CHARS && code_page::utf8 == CP_UTF8 &&
              code_page::utf7 == CP_UTF7);

int convert_to_multi_byte(unsigned page, unsigned long flags, const char16_t* units, int count, char* bytes,
                          int size, const char* default_char, int* used_default) {
    BOOL used = FALSE;
    const int put = WideCharToMultiByte(page, flags, reinterpret_cast<const wchar_t*>(units), count, bytes, size,
                                        default_char, used_default ? &used : nullptr);
    if (used_default) *used_default = used;
    return put;
}

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// ASCII text, which the failure report of a process out of memory is, goes
// out without allocating.
bool write_ascii(HANDLE output, bool console, std::string_view text) {
    if (!console) return write_bytes(output, text);
    char16_t units[256];
    while (!text.empty()) {
        const std::size_t count = std::min(text.size(), std::size(units));
        std::copy_n(text.begin(), count, units);
        if (!write_console(output, std::u16string_view(units, count))) return false;
        text.remove_prefix(count);
    }
    return true;
}

}  // namespace

std::string platform_environment_block() {
    wchar_t* block = GetEnvironmentStringsW();
    if (!block) return {};
    const wchar_t* end = block;
    while (*end) end += std::wstring_view(end).size() + 1;
    std::string text = text_from_utf16(std::u16string_view(reinterpret_cast<const char16_t*>(block),
                                                           static_cast<std::size_t>(end - block)));
    FreeEnvironmentStringsW(block);
    return text;
}

// On a console the text shows as it is; into a file or a pipe it goes in
// the ANSI code page, byte for byte what a batch file that captures the
// line has always read. A text that cannot be converted is not written.
namespace {

bool write_text(HANDLE output, std::string_view text) {
    DWORD mode = 0;
    const bool console = GetConsoleMode(output, &mode) != 0;
    if (is_ascii(text)) return write_ascii(output, console, text);
    try {
        const std::u16string units = utf16_from_text(text);
        if (console) return write_console(output, units);
        // The code page by number, so that the arguments suit it: where the
        // ANSI code page is UTF-8, the conversion takes no default character.
        const std::optional<std::string> bytes = in_code_page(units, GetACP(), convert_to_multi_byte);
        return bytes && write_bytes(output, *bytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

bool platform_write_output(std::string_view text) { return write_text(GetStdHandle(STD_OUTPUT_HANDLE), text); }

// The same form as standard output: a console shows it as it is, a file
// takes it in the ANSI code page.
bool platform_write_notice(std::string_view text) { return write_text(GetStdHandle(STD_ERROR_HANDLE), text); }

// UTF-16 text in a code page's bytes, through a converter of
// WideCharToMultiByte's shape, so that the arguments chosen for each code
// page are tested natively against the documented rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace code_page {
inline constexpr unsigned utf7 = 65000;
inline constexpr unsigned utf8 = 65001;
inline constexpr unsigned gb18030 = 54936;
inline constexpr unsigned long no_best_fit_chars = 0x400;  // WC_NO_BEST_FIT_CHARS
}  // namespace code_page

// WideCharToMultiByte with a code page number: the bytes written, or with
// no buffer (size 0) the bytes needed; 0 when it fails.
using multi_byte_conversion = int (*)(unsigned code_page, unsigned long flags, const char16_t* units, int count,
                                      char* bytes, int size, const char* default_char, int* used_default);

// The text in the code page: a character it lacks becomes "?", never a
// look-alike letter that would name another folder, where the code page
// takes those arguments (UTF-8, UTF-7 and GB18030 hold every character and
// take neither). None when the conversion fails, or yields nothing for a
// text that is not empty.
std::optional<std::string> in_code_page(std::u16string_view units, unsigned code_page,
                                        multi_byte_conversion convert);

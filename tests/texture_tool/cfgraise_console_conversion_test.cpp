// The file line and the failure report, redirected, go out in the ANSI code
// page: against WideCharToMultiByte as documented, under 1252 a letter the
// code page lacks is "?" (never a look-alike), and under 65001 (UTF-8) the
// text comes out whole, with arguments that code page takes. A conversion
// that fails gives no text, never an empty one.

#include "code_page_stand_in.h"
#include "code_page_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct conversion_case {
    const char* what;
    unsigned code_page;
    std::u16string text;
    std::optional<std::string> bytes;  // none: the conversion fails
};

const conversion_case conversion_cases[] = {
    {"1252: ASCII", 1252, u"File: C:\\Users\\Pilot", "File: C:\\Users\\Pilot"},
    {"1252: its own letters", 1252, u"J\u00F6rg M\u00FCller \u20AC", "J\xF6rg M\xFCller \x80"},
    {"1252: letters it lacks are ?, not look-alikes", 1252, u"\u0141ukasz_\u00E9_\u65E5\u672C",
     "?ukasz_\xE9_??"},
    {"65001: every letter in UTF-8", 65001, u"J\u00F6rg \u0141ukasz \u65E5\u672C",
     "J\xC3\xB6rg \xC5\x81ukasz \xE6\x97\xA5\xE6\x9C\xAC"},
    {"65001: a letter beyond the basic plane", 65001, u"\U0001F600", "\xF0\x9F\x98\x80"},
    {"65001: a surrogate that pairs with nothing", 65001, u"a\xD800z", "a\xEF\xBF\xBDz"},
    {"nothing to convert", 65001, u"", ""},
    {"a code page the system refuses", 1, u"x", std::nullopt},
};

TEST(ConsoleConversion, TextInTheAnsiCodePage) {
    for (const conversion_case& c : conversion_cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::string> bytes =
            in_code_page(c.text, c.code_page, stand_in_wide_char_to_multi_byte);
        EXPECT_EQ(bytes, c.bytes);
        if (c.bytes && !c.text.empty()) {
            EXPECT_EQ(last_conversion_refusal(), conversion_refusal::none);
        }
    }
}

// A conversion that succeeds with nothing for a non-empty text is a
// failure, not an empty line.
TEST(ConsoleConversion, NothingForSomeTextIsAFailure) {
    const multi_byte_conversion yields_nothing = [](unsigned, unsigned long, const char16_t*, int, char*, int,
                                                    const char*, int*) { return 0; };
    EXPECT_EQ(in_code_page(u"File: x", 1252, yields_nothing), std::nullopt);
}

}  // namespace

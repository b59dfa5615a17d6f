// Names between the system's UTF-16 and the tool's texts: every name comes
// back unchanged, ASCII stays ASCII, and a surrogate that pairs with nothing
// survives as well.

#include "wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct name_case {
    const char* what;
    std::u16string wide;
    std::string text;
};

const name_case name_cases[] = {
    {"ASCII", u"C:\\Users\\Ann\\AppData", "C:\\Users\\Ann\\AppData"},
    {"Latin letters of two bytes", u"\u0141ukasz \u00e9", "\xC5\x81ukasz \xC3\xA9"},
    {"CJK letters of three bytes", u"\u65e5\u672c", "\xE6\x97\xA5\xE6\x9C\xAC"},
    {"a pair of surrogates is one letter of four bytes", u"\U0001F600", "\xF0\x9F\x98\x80"},
    {"a lone high surrogate", std::u16string{u'a', char16_t(0xD83D), u'b'}, "a\xED\xA0\xBD" "b"},
    {"a lone low surrogate", std::u16string{char16_t(0xDE00)}, "\xED\xB8\x80"},
    {"a low surrogate before a high one", std::u16string{char16_t(0xDE00), char16_t(0xD83D)},
     "\xED\xB8\x80\xED\xA0\xBD"},
    {"the highest letter", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
    {"empty", u"", ""},
};

TEST(WideText, NamesGoBothWaysUnchanged) {
    for (const name_case& c : name_cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text_from_utf16(c.wide), c.text);
        EXPECT_EQ(utf16_from_text(c.text), c.wide);
    }
}

TEST(WideText, BytesThatAreNoSequenceBecomeReplacementCharacters) {
    const struct {
        std::string text;
        std::u16string wide;
    } cases[] = {
        {"\x80", u"\uFFFD"},                    // a continuation byte alone
        {"\xC3", u"\uFFFD"},                    // cut short at the end
        {"\xC3x", u"\uFFFDx"},                  // cut short by another byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"},          // an overlong "/"
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},  // an overlong "/" of three bytes
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"\xFF" "a", u"\uFFFDa"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf16_from_text(c.text), c.wide) << c.text;
}

}  // namespace

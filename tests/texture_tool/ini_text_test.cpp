/*
 * Holds line splitting, blank trimming and case-insensitive comparison to literal inputs and
 * results. Splitting reports its lines through a callback, so a small adapter gathers them into a
 * vector that can be compared whole. The trimming and comparison tests call their functions
 * directly.
 */
#include "ini_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;
using lines = std::vector<std::string_view>;

namespace {

// Gathers views rather than copies, so the text passed in has to outlive the result.
lines split_lines(std::string_view bytes) {
    lines found;
    for_each_line(bytes, [&found](std::string_view line) { found.push_back(line); });
    return found;
}

TEST(SplitLines, EndsLinesAtEveryKindOfBreak) {
    const struct {
        std::string bytes;
        lines expected;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},  // LF then CR: two breaks
        {"\r\n", {""}},
        {"\n\n", {"", ""}},
        {"a\\\nb", {"a\\", "b"}},  // a backslash joins nothing
        {"a\0b\nc"s, {"a\0b"s, "c"}},
    };
    for (const auto& c : cases) EXPECT_EQ(split_lines(c.bytes), c.expected) << c.bytes;
}

TEST(TrimBlanks, RemovesEveryByteUpToSpaceFromBothEnds) {
    // The literal is split after \x1F because a hex escape would swallow the following a as
    // another digit. 0xA0 must stay, which needs an unsigned comparison: as a signed char it is
    // negative and would count as a blank.
    EXPECT_EQ(trim_blanks(" \t\r\n\0\x1F" "a b\x01 \x7F\xA0 \0"s), "a b\x01 \x7F\xA0");
    EXPECT_EQ(trim_blanks(" \t "), "");
    EXPECT_EQ(trim_blanks("x"), "x");
}

// The characters @ (0x40) and ` (0x60) sit just below A and a, so that pair catches a letter range
// that starts one too early.
TEST(SameText, FoldsOnlyAsciiLetters) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"GRAPHICS", "graphics", true},
        {"Texture_Max_Load", "TEXTURE_MAX_LOAD", true},
        {"", "", true},
        {"GRAPHICS", "GRAPHIC", false},
        {"GRAPHICS ", "GRAPHICS", false},
        {"\xE9t\xE9", "\xC9T\xC9", false},  // e acute in Latin-1 is not folded
        {"\xE9", "\xE9", true},
        {"[", "{", false},  // 0x5B and 0x7B differ by the case bit but are no letters
        {"@", "`", false},
    };
    for (const auto& c : cases) EXPECT_EQ(same_text(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

}  // namespace

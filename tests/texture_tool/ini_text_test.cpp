#include "ini_rules.h"
#include "ini_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;
using lines = std::vector<std::string_view>;

namespace {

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

// Random runs of bytes, mostly letters with breaks and CR LF pairs here and
// there and long stretches now and then, give the lines a byte-by-byte
// reading of the rules gives.
TEST(SplitLines, LinesAgreeWithTheRulesByteByByte) {
    std::uint32_t state = 12345;
    const auto next = [&state](std::uint32_t below) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % below;
    };
    const char alphabet[] = {'a', 'a', 'a', 'a', 'a', 'a', '=', ' ', '\r', '\n'};
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(next(300), 'a');
        const std::uint32_t density = 1 + next(40);
        for (char& byte : bytes) {
            if (next(density) == 0) byte = alphabet[next(sizeof alphabet)];
        }
        if (round % 7 == 0 && bytes.size() > 70) bytes.replace(62, 4, "=\r\n\r");
        std::vector<std::string> lines;
        for (std::string_view line : split_lines(bytes)) lines.emplace_back(line);
        ASSERT_EQ(lines, ini_rules::lines(bytes)) << "round " << round;
    }
}

TEST(TrimBlanks, RemovesEveryByteUpToSpaceFromBothEnds) {
    EXPECT_EQ(trim_blanks(" \t\r\n\0\x1F" "a b\x01 \x7F\xA0 \0"s), "a b\x01 \x7F\xA0");
    EXPECT_EQ(trim_blanks(" \t "), "");
    EXPECT_EQ(trim_blanks("x"), "x");
}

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

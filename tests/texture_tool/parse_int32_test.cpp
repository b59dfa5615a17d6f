/*
 * Runs parse_int32 over a table of texts and compares each result with the number expected, or
 * with nullopt where the conversion must fail. A failing row is named by its text, made printable
 * first because some rows hold NULs, control bytes or hundreds of characters.
 */
#include "parse_int32.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace std::string_literals;

namespace {

struct conversion {
    std::string text;
    std::optional<std::int32_t> expected;  // nullopt: the conversion fails
};

// Decimal digits are held to the signed range, while the other radixes fill 32 bits: 2147483648
// fails but $80000000 is INT_MIN. The sign is applied to the pattern afterwards, so -$FFFFFFFF is
// -(-1) = 1, and -$80000000 wraps back to INT_MIN. The limit of 255 counts blanks and zeros too:
// 253 blanks and "-7" make 255 and pass, one more blank fails. "\0" "12" is written in two pieces
// because \012 would be a single octal escape.
const conversion conversions[] = {
    // decimal, sign, leading blanks and zeros
    {"0", 0},
    {"7", 7},
    {"+7", 7},
    {"-5", -5},
    {"-0", 0},
    {"007", 7},
    {"000", 0},
    {" \t 12", 12},
    {"2147483647", INT_MAX},
    {"-2147483648", INT_MIN},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999999999", std::nullopt},
    // radix prefixes
    {"$800", 2048},
    {"0x800", 2048},
    {"0X800", 2048},
    {"x800", 2048},
    {"X800", 2048},
    {"$ff", 255},
    {"$00000000FF", 255},
    {"%101", 5},
    {"&17", 15},
    {"+$10", 16},
    {"-0x10", -16},
    {"$0", 0},
    {"0x0", 0},
    // radix 2, 8 and 16 take a 32-bit pattern
    {"$FFFFFFFF", -1},
    {"$80000000", INT_MIN},
    {"%" + std::string(32, '1'), -1},
    {"&37777777777", -1},
    {"-$1", -1},
    {"-$FFFFFFFF", 1},
    {"-$80000000", INT_MIN},
    {"$100000000", std::nullopt},
    {"%1" + std::string(32, '0'), std::nullopt},
    {"&40000000000", std::nullopt},
    // nothing to convert
    {"", std::nullopt},
    {" ", std::nullopt},
    {"-", std::nullopt},
    {"+", std::nullopt},
    {"$", std::nullopt},
    {"0x", std::nullopt},
    {"x", std::nullopt},
    {"%", std::nullopt},
    {"&", std::nullopt},
    // stray bytes
    {"12abc", std::nullopt},
    {"12 ", std::nullopt},
    {"12\t", std::nullopt},
    {"1 2", std::nullopt},
    {"- 5", std::nullopt},
    {"$-1", std::nullopt},
    {"--1", std::nullopt},
    {"%2", std::nullopt},
    {"&8", std::nullopt},
    {"12g", std::nullopt},
    {"00x10", std::nullopt},
    {"1e3", std::nullopt},
    {"\xB9", std::nullopt},
    // a NUL ends the digits, after at least one digit or skipped zero
    {"12\0abc"s, 12},
    {"0\0"s, 0},
    {"00\0"s, 0},
    {"$1F\0zz"s, 31},
    {"\0"s, std::nullopt},
    {"\0" "12"s, std::nullopt},
    {" \0"s, std::nullopt},
    {"$\0"s, std::nullopt},
    {"-\0"s, std::nullopt},
    // at most 255 bytes
    {std::string(254, '0') + "1", 1},
    {std::string(255, '0') + "1", std::nullopt},
    {std::string(253, ' ') + "-7", -7},
    {std::string(254, ' ') + "-7", std::nullopt},
};

std::string shown(const std::string& text) {
    std::string out;
    // The byte is taken as unsigned so that the shift below gives an index from 0 to 15; 0xB9
    // becomes \xB9, where a negative char would index before the table.
    for (unsigned char byte : text.substr(0, 40)) {
        if (byte >= 0x20 && byte < 0x7F) {
            out += char(byte);
        } else {
            static constexpr char digits[] = "0123456789ABCDEF";
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
    }
    // Only the first 40 bytes are shown, so the full length is added to tell the 255-byte row from
    // the 256-byte one.
    return text.size() > 40 ? out + "... (" + std::to_string(text.size()) + " bytes)" : out;
}

TEST(ParseInt32, ConvertsOrFailsAsTheRulesSay) {
    for (const conversion& c : conversions) {
        EXPECT_EQ(parse_int32(c.text), c.expected) << "text \"" << shown(c.text) << "\"";
    }
}

}  // namespace

/*
 * Reads a whole number from left to right: leading blanks, a sign, a radix prefix, then digits up
 * to the end or a NUL. Anything else, a trailing blank included, or a value out of range gives no
 * result instead of a partial one.
 */
#include "parse_int32.h"

namespace {

constexpr std::size_t longest_text = 255;

int digit_value(char byte) {
    if (byte >= '0' && byte <= '9') return byte - '0';
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
    return 99;
}

}  // namespace

std::optional<std::int32_t> parse_int32(std::string_view text) {
    if (text.empty() || text.size() > longest_text) return std::nullopt;
    const std::size_t size = text.size();
    std::size_t at = 0;
    while (at < size && (text[at] == ' ' || text[at] == '\t')) ++at;

    bool negative = false;
    if (at < size && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }

    unsigned radix = 10;
    if (at < size) {
        const char byte = text[at];
        if (byte == '$' || byte == 'x' || byte == 'X') {
            radix = 16;
            ++at;
        } else if (byte == '0' && at + 1 < size && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
            radix = 16;
            at += 2;
        } else if (byte == '%') {
            radix = 2;
            ++at;
        } else if (byte == '&') {
            radix = 8;
            ++at;
        }
    }

    // A skipped zero still counts as a digit seen before a NUL.
    bool seen_digit = false;
    // Stops short of the last character, so a lone "0" is left for the digit loop to read.
    while (at + 1 < size && text[at] == '0') {
        ++at;
        seen_digit = true;
    }
    if (at == size) return std::nullopt;

    // The other radixes may fill all 32 bits, so $FFFFFFFF gives -1, while decimal 4294967295 is
    // refused.
    const std::uint64_t limit = radix != 10 ? 0xFFFFFFFFu
                                : negative  ? 2147483648u
                                            : 2147483647u;
    std::uint64_t magnitude = 0;
    for (; at < size; ++at) {
        if (text[at] == '\0') {
            if (!seen_digit) return std::nullopt;
            break;
        }
        const int digit = digit_value(text[at]);
        if (digit >= static_cast<int>(radix)) return std::nullopt;
        magnitude = magnitude * radix + static_cast<unsigned>(digit);
        // Tested after each digit, so magnitude stays far below 64 bits and cannot wrap.
        if (magnitude > limit) return std::nullopt;
        seen_digit = true;
    }

    std::uint32_t pattern = static_cast<std::uint32_t>(magnitude);
    // Negating as unsigned avoids signed overflow: for -2147483648 the pattern is 0x80000000,
    // which negates to itself.
    if (negative) pattern = 0u - pattern;
    return static_cast<std::int32_t>(pattern);
}

/*
 * Turns text into a 32-bit integer in one pass: blanks, sign, radix prefix, digits. A failure at
 * any step returns an empty optional, so no partial value gets out.
 */
#include "int32_text_model.h"

namespace model {
namespace {

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::optional<std::int32_t> int32_from_text(std::string_view text) {
    const std::size_t n = text.size();
    if (n == 0 || n > 255) return std::nullopt;

    std::size_t i = 0;
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;

    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    unsigned radix = 10;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        radix = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        radix = 16;
        i += 2;
    } else if (i < n && text[i] == '%') {
        radix = 2;
        ++i;
    } else if (i < n && text[i] == '&') {
        radix = 8;
        ++i;
    }

    bool seen_digit = false;
    // The last character is left for the digit loop, so "0" still yields 0; seen_digit lets "00"
    // followed by a zero byte pass too.
    while (i + 1 < n && text[i] == '0') {
        ++i;
        seen_digit = true;
    }
    if (i == n) return std::nullopt;

    const std::uint64_t limit =
        radix == 10 ? (negative ? 2147483648ull : 2147483647ull) : 4294967295ull;
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        if (text[i] == '\0') {
            if (!seen_digit) return std::nullopt;
            break;
        }
        const int d = digit_value(text[i]);
        if (d < 0 || static_cast<unsigned>(d) >= radix) return std::nullopt;
        magnitude = magnitude * radix + static_cast<unsigned>(d);
        // Testing after each digit keeps magnitude within 32 bits before the next multiplication,
        // so the 64-bit accumulator cannot wrap.
        if (magnitude > limit) return std::nullopt;
        seen_digit = true;
    }

    std::uint32_t pattern = static_cast<std::uint32_t>(magnitude);
    // Unsigned negation is defined for every pattern: "-2147483648" gives 0x80000000, and
    // "-$FFFFFFFF" gives 1.
    if (negative) pattern = 0u - pattern;
    return static_cast<std::int32_t>(pattern);
}

}  // namespace model

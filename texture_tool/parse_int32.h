// Text to signed 32-bit integer, as configuration values are written:
// optional sign, radix prefixes "$", "x", "X", "0x", "0X" (16), "%" (2),
// "&" (8), decimal otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Fails on an empty text, a text over 255 bytes, a stray byte (trailing
// blanks included) or a magnitude out of range. Decimal allows
// -2147483648..2147483647; radix 2, 8 and 16 allow up to 4294967295 and take
// it as a 32-bit pattern. A NUL byte ends the digits early.
std::optional<std::int32_t> parse_int32(std::string_view text);

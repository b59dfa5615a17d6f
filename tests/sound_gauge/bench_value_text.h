// A value as the bench's scenario language reads it back exactly: hex
// digits for finite values, nan, inf, and the sign kept (-0 included).
#pragma once

#include <charconv>
#include <cmath>
#include <string>

inline std::string bench_value_text(double v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    std::string text = std::signbit(v) ? "-" : "";
    if (std::isinf(v)) return text + "inf";
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof digits, std::fabs(v), std::chars_format::hex).ptr;
    return text + "0x" + std::string(digits, end);
}

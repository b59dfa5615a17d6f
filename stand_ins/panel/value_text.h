// Panel values as scenario text: the shortest text that reads back as the
// same double, so traces are exact and the same on every platform.
#pragma once

#include <optional>
#include <string_view>

struct value_text {
    char text[32];
};

// "2", "1.5", "0.9999999999999999", "nan", "inf", "-inf".
value_text format_value(double value);

// Decimal or hexadecimal floating-point text, "nan", "inf", "-inf"; the
// whole text must be a number.
std::optional<double> parse_value(std::string_view text);

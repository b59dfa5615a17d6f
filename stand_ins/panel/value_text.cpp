/*
 * Converts doubles to text and back with the charconv functions, which ignore the locale. Both
 * directions treat some forms by hand before the library call.
 */
#include "value_text.h"

#include <charconv>
#include <cmath>

value_text format_value(double value) {
    value_text out{};
    // Taken first so that each NaN gives the same text; to_chars may add a sign or a payload.
    if (std::isnan(value)) {
        std::string_view("nan").copy(out.text, 3);
        return out;
    }
    // The last byte is held back for the terminator, which to_chars does not write.
    auto result = std::to_chars(out.text, out.text + sizeof out.text - 1, value);
    *result.ptr = '\0';
    return out;
}

namespace {

std::optional<double> parse_whole(std::string_view text, std::chars_format format) {
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, format);
    // "1.5x" stops at the x and is refused, as is a number out of range.
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// from_chars rather than strtod: the same on every C run time, including
// the Windows one, which knows neither "nan" nor hexadecimal.
std::optional<double> parse_value(std::string_view text) {
    // from_chars accepts no plus, and the hexadecimal prefix is only visible once the sign is
    // gone: "-0x1p3" gives -8.
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A second sign has to stop here, since from_chars would read "+-1" as -1.
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    std::optional<double> value;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        value = parse_whole(text.substr(2), std::chars_format::hex);
    else
        value = parse_whole(text, std::chars_format::general);
    if (value && negative) *value = -*value;
    return value;
}

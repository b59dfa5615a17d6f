// Text built at compile time into fixed arrays, so that a module's tables of
// names stay constant data with nothing to run at load. Used by the slot
// table and the data definitions.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace constant_text {

// Not constexpr: a table built at compile time that reaches it fails the build.
inline void fail_the_build(const char*) {}

// A number in decimal, without leading zeros.
struct decimal_text {
    char chars[10]{};
    std::size_t length = 0;
    constexpr std::string_view view() const { return {chars, length}; }
};

constexpr decimal_text decimal(unsigned number) {
    decimal_text text;
    char reversed[sizeof text.chars]{};
    do {
        reversed[text.length++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    for (std::size_t i = 0; i < text.length; ++i) text.chars[i] = reversed[text.length - 1 - i];
    return text;
}

// Writes the parts one after the other into `out`, which stays terminated:
// text that does not fit fails the build.
template <std::size_t size>
constexpr void join(char (&out)[size], std::initializer_list<std::string_view> parts) {
    std::size_t at = 0;
    for (std::string_view part : parts) {
        for (char ch : part) {
            if (at + 1 >= size) fail_the_build("text too long for its field");
            out[at++] = ch;
        }
    }
    out[at] = '\0';
}

}  // namespace constant_text

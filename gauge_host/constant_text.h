// Text built at compile time into fixed arrays, so that a module's tables of
// names stay constant data with nothing to run at load. Used by the slot
// table and the data definitions. Everything here is consteval: it runs in
// the compiler only, so a text that does not fit its field stops the build.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace constant_text {

// Not constexpr: a compile-time call that reaches it is no constant
// expression, and the compiler names it in its error.
inline void text_too_long_for_its_field() {}

// A number in decimal, without leading zeros.
struct decimal_text {
    char chars[10]{};
    std::size_t length = 0;
    constexpr std::string_view view() const { return {chars, length}; }
};

consteval decimal_text decimal(unsigned number) {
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
// text that does not fit stops the build.
template <std::size_t size>
consteval void join(char (&out)[size], std::initializer_list<std::string_view> parts) {
    std::size_t at = 0;
    for (std::string_view part : parts) {
        for (char ch : part) {
            if (at + 1 >= size) text_too_long_for_its_field();
            out[at++] = ch;
        }
    }
    out[at] = '\0';
}

}  // namespace constant_text

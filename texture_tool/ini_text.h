// Byte-text helpers of the INI document: no character-set conversion, and
// letter case means the ASCII letters only.
#pragma once

#include <cstddef>
#include <string_view>

// Calls line(text) for each line of bytes: a line ends at CR, at LF or at
// CR LF; text after the last break is a last line, a break at the very end
// adds no empty line, and LF then CR is two breaks.
template <class Line>
void for_each_line(std::string_view bytes, Line&& line) {
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        line(bytes.substr(start, end - start));
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
        start = end + 1;
    }
}

// Removes every byte up to 0x20 (blanks and control bytes) from both ends.
// Here, so that the parse and the render, which call it for every line, can
// have it inline.
inline std::string_view trim_blanks(std::string_view text) {
    const auto blank = [](char byte) { return static_cast<unsigned char>(byte) <= 0x20; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Same length and equal bytes once "a" to "z" are folded to "A" to "Z".
bool same_text(std::string_view a, std::string_view b);

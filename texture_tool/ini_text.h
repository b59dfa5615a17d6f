// Byte-text helpers of the INI document: no character-set conversion, and
// letter case means the ASCII letters only.
#pragma once

#include <string_view>
#include <vector>

// Splits at CR, LF and CR LF. Text after the last break is a last line; a
// break at the very end adds no empty line; LF then CR is two breaks.
std::vector<std::string_view> split_lines(std::string_view bytes);

// Removes every byte up to 0x20 (blanks and control bytes) from both ends.
std::string_view trim_blanks(std::string_view text);

// Same length and equal bytes once "a" to "z" are folded to "A" to "Z".
bool same_text(std::string_view a, std::string_view b);

// Calls line(text) for each line of bytes, with the rules of split_lines,
// without building a list.
template <class Line>
void for_each_line(std::string_view bytes, Line&& line) {
    std::size_t start = 0;
    const std::size_t size = bytes.size();
    for (std::size_t at = 0; at < size; ++at) {
        const char byte = bytes[at];
        if (byte != '\r' && byte != '\n') continue;
        line(bytes.substr(start, at - start));
        if (byte == '\r' && at + 1 < size && bytes[at + 1] == '\n') ++at;
        start = at + 1;
    }
    if (start < size) line(bytes.substr(start));
}

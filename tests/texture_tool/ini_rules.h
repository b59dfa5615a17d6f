// The read-me's rules for the text of a configuration file, stated on their
// own, byte by byte, for tests and fuzz checks to hold the component to: a
// check that used the component's own helpers would share their mistakes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ini_rules {

// A line ends at CR, at LF or at CR LF; text after the last break is a last
// line.
inline std::vector<std::string> lines(std::string_view bytes) {
    std::vector<std::string> seen;
    std::size_t start = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (bytes[at] != '\r' && bytes[at] != '\n') continue;
        seen.emplace_back(bytes.substr(start, at - start));
        if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
        start = at + 1;
    }
    if (start < bytes.size()) seen.emplace_back(bytes.substr(start));
    return seen;
}

// Blanks are the bytes up to 0x20, at either end.
inline std::string trimmed(std::string_view text) {
    const auto blank = [](char byte) { return static_cast<unsigned char>(byte) <= 0x20; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// Names are the same when they are once "a" to "z" count as "A" to "Z".
inline bool same_name(std::string_view a, std::string_view b) {
    const auto upper = [](char byte) { return byte >= 'a' && byte <= 'z' ? char(byte - 32) : byte; };
    if (a.size() != b.size()) return false;
    for (std::size_t at = 0; at < a.size(); ++at) {
        if (upper(a[at]) != upper(b[at])) return false;
    }
    return true;
}

}  // namespace ini_rules

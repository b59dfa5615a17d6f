#include "ini_text.h"

namespace {

bool is_blank(char byte) { return static_cast<unsigned char>(byte) <= 0x20; }

char ascii_upper(char byte) { return byte >= 'a' && byte <= 'z' ? char(byte - 'a' + 'A') : byte; }

}  // namespace

std::vector<std::string_view> split_lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    for_each_line(bytes, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

std::string_view trim_blanks(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_blank(text[begin])) ++begin;
    while (end > begin && is_blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

bool same_text(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t at = 0; at < a.size(); ++at) {
        if (ascii_upper(a[at]) != ascii_upper(b[at])) return false;
    }
    return true;
}

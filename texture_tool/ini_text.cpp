#include "ini_text.h"

namespace {

char ascii_upper(char byte) { return byte >= 'a' && byte <= 'z' ? char(byte - 'a' + 'A') : byte; }

bool blank(char byte) { return static_cast<unsigned char>(byte) <= 0x20; }

}  // namespace

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool same_text(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t at = 0; at < a.size(); ++at) {
        if (ascii_upper(a[at]) != ascii_upper(b[at])) return false;
    }
    return true;
}

/*
 * Compares names without regard to ASCII letter case or the locale; bytes from 0x80 up match only
 * themselves.
 */
#include "ini_text.h"

namespace {

char ascii_upper(char byte) { return byte >= 'a' && byte <= 'z' ? char(byte - 'a' + 'A') : byte; }

}  // namespace

bool same_text(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t at = 0; at < a.size(); ++at) {
        if (ascii_upper(a[at]) != ascii_upper(b[at])) return false;
    }
    return true;
}

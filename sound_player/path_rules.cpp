/*
 * Judges from at most three leading characters whether a path is absolute.
 */
#include "path_rules.h"

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }
bool is_drive_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool is_fully_qualified(const char* path) {
    // Each && stops at the terminator, so "" or "C:" is not read past its end.
    if (is_drive_letter(path[0]) && path[1] == ':' && is_separator(path[2])) return true;
    return is_separator(path[0]) && is_separator(path[1]);
}

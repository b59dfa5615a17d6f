/*
 * Rewrites arbitrary bytes as printable ASCII, byte by byte, so UTF-8 text comes out as hex
 * escapes.
 */
#include "console_text.h"

#include <cstdio>

std::string escape_console_text(std::string_view written) {
    std::string out;
    // Unsigned matters: as a negative char, 0xE9 would be widened to FFFFFFE9, too long for hex.
    for (unsigned char c : written) {
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                if (c < 0x20 || c >= 0x7F) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", c);
                    out += hex;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}
